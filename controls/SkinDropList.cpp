/*
 * Draws a closed drop-down picker and opens its list. The control shows the current entry's
 * pictures and text inside a rounded frame with an arrow box. m_list is a separate window that
 * exists only while open, made as a child of the parent or grandparent and destroyed to close.
 * m_rcDrop keeps where the list opens, in parent client coordinates; it is set on create and move
 * and trimmed on opening. Clicks, F4 and Space toggle the list, the arrow keys, Home and End
 * change the selection without opening it, and FillFontList fills a picker with font families.
 */
#include "controls/SkinDropList.h"

#include "controls/BackBuffer.h"
#include "controls/ComboxLayout.h"
#include "controls/ImageList.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaintScope.h"
#include "res/FontFamily.h"
#include "style/Style.h"

#include <QFontDatabase>
#include <algorithm>

CSkinDropList::CSkinDropList() = default;

CSkinDropList::~CSkinDropList() {
    // The list window is destroyed before the picker itself.
    m_list.DestroyWindow();
    DestroyWindow();
}

void CSkinDropList::SetRound(int round) {
    // A negative radius becomes 0; before creation the value is only stored and used by OnCreate.
    m_nRound = std::max(0, round);
    if (IsWindow())
        UpdateOutline();
}

void CSkinDropList::SetDropHeight(int height) {
    m_nDropHeight = std::max(0, height);
    // Only the bottom moves; the list keeps opening at the same top.
    if (IsWindow())
        m_rcDrop.bottom = m_rcDrop.top + m_nDropHeight;
}

int CSkinDropList::OnCreate(CREATESTRUCT* cs) {
    // WS_BORDER is dropped because OnNcPaint draws the frame inside the 3-pixel band that
    // OnNcCalcSize reserves.
    ModifyStyle(WS_BORDER, 0);
    m_list.SetDropOwner(this);
    m_rcDrop = ListLayout::DropRectOnCreate(cs->x, cs->y, cs->cx, cs->cy, m_nDropHeight);
    UpdateOutline();
    return 0;
}

void CSkinDropList::OnSize(UINT, int, int) {
    UpdateOutline();
}

void CSkinDropList::UpdateOutline() {
    CRect window;
    GetWindowRect(&window);
    CRgn outline;
    // The region starts at (1, 1), so the window's first row and column fall outside it along with
    // the rounded corners.
    outline.CreateRoundRectRgn(1, 1, window.Width(), window.Height(), m_nRound, m_nRound);
    SetWindowRgn(&outline, TRUE);
}

void CSkinDropList::OnMove(int x, int y) {
    CRect window;
    GetWindowRect(&window);
    m_rcDrop = ListLayout::DropRectOnMove(x, y, window.Width(), window.Height(), m_nDropHeight);
}

void CSkinDropList::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    CRect r(params->rgrc[0]);
    // A 120 by 24 window gets a 114 by 18 client area.
    r.DeflateRect(3, 3);
    params->rgrc[0] = r;
}

void CSkinDropList::OnNcPaint() {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CPen pen(PS_SOLID, 5, style->m_crListBorder);
    CPen* oldPen = dc.SelectObject(&pen);
    // With a hollow brush only the outline is drawn; the client area is painted by OnPaint.
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    dc.RoundRect(0, 0, window.Width(), window.Height(), m_nRound, m_nRound);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CSkinDropList::OnPaint() {
    SkinPaintScope paint(this);
    CStyle* style = paint.Style();
    if (!style)
        return;
    const CRect& client = paint.Client();
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    CDC& dc = paint.Buffer();
    // Corners outside the rounded body belong to the frame.
    dc.FillSolidRect(&client, style->m_crListBorder);

    CBrush body(style->m_crListBody);
    CBrush* oldBrush = dc.SelectObject(&body);
    dc.RoundRect(l, t, r, b, m_nRound, m_nRound);

    CPen borderPen(PS_SOLID, 1, style->m_crListBorder);
    CBrush border(style->m_crListBorder);
    CPen* oldPen = dc.SelectObject(&borderPen);
    dc.SelectObject(&border);
    // The arrow box is 20 pixels wide, 2 pixels in from the right, top and bottom, with corners 6
    // less than the body's: round 10 gives 4, round 4 gives 0; a square body gets a square box.
    if (m_nRound != 0) {
        const int corner = std::max(0, m_nRound - 6);
        dc.RoundRect(r - 22, t + 2, r - 2, b - 2, corner, corner);
    } else {
        dc.Rectangle(r - 22, t + 2, r - 2, b - 2);
    }

    int a = t + 2, z = b - 2;
    // The arrow's span is capped at 20 and centred: a client 30 high gives a = 2 and z = 28, so a
    // becomes 5 and z 25.
    if (z - a > 20) {
        a += (z - a - 20) / 2;
        z = a + 20;
    }
    CPen textPen(PS_SOLID, 1, style->m_crListText);
    dc.SelectObject(&textPen);
    const POINT outline[] = {{r - 20, a + 2}, {r - 5, a + 2}, {r - 12, z - 3}, {r - 20, a + 2}};
    dc.Polyline(outline, 4);
    dc.SelectStockObject(NULL_PEN);
    // The inner triangle, one pixel smaller and filled with the body colour without a pen, leaves
    // only the outline in the text colour.
    dc.SelectObject(&body);
    const POINT inside[] = {{r - 19, a + 3}, {r - 6, a + 3}, {r - 12, z - 4}};
    dc.Polygon(inside, 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    ListItem item;
    // If GetItem finds nothing for the current selection, only the frame and arrow are shown.
    if (m_list.GetItem(m_list.GetCurSel(), item)) {
        CImageList* images = m_list.GetImageList();
        const int imageCount = images ? images->GetImageCount() : 0;
        const std::vector<int> pictures =
            ComboxLayout::EntryPictures(item.nFirstImage, item.nLastImage, imageCount);
        // Pictures are squares of the client height less 4, from the list's left margin: height
        // 24, margin 2, two pictures, image gap 1 and text gap 4 give pictures at 2 and 23, and
        // text from 47.
        const int s = client.Height() - 4;
        int x = m_list.GetLeftMargin();
        const bool hasText = !item.strText.isEmpty();
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            images->DrawStretched(&dc, pictures[k], CRect(x, t + 2, x + s, t + 2 + s));
            x += s;
            if (k + 1 < pictures.size())
                x += m_list.GetImageGap();
            else if (hasText)
                x += m_list.GetTextGap();
        }
        if (hasText) {
            CFont* oldFont = dc.SelectObject(GetParent() ? GetParent()->GetFont() : GetFont());
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(style->m_crListText);
            // The text stops one client height short of the right edge, leaving room for the arrow
            // box; longer text ends in an ellipsis.
            RECT text{x, t, r - (b - t), b};
            dc.DrawText(item.strText, &text,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            dc.SelectObject(oldFont);
        }
    }
    paint.Show();
}

void CSkinDropList::OnLButtonDown(UINT, CPoint) {
    if (SkinIsHelpMode()) {
        // In help mode a click shows the help text and does not open the list.
        SkinShowHelpText(m_strHelp);
        return;
    }
    OpenList();
}

void CSkinDropList::OpenList() {
    if (IsDropped()) {
        m_list.DestroyWindow();
        return;
    }
    // Any old list window is destroyed first so Create below starts fresh.
    m_list.SetCurSel(m_list.GetCurSel());
    m_list.DestroyWindow();
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CWnd* host = parent;
    // Only a child parent hands the list over to the grandparent.
    if (m_bGrandParent && parent->GetParent() && (parent->GetStyle() & WS_CHILD))
        host = parent->GetParent();

    const int needed = ListLayout::NeededDropHeight(m_list.GetCount(), m_list.GetSpacing(),
                                                    m_list.GetItemHeight());
    // m_rcDrop only shrinks here; SetDropHeight or a move restores the full height.
    if (needed < m_rcDrop.Height())
        m_rcDrop.bottom = m_rcDrop.top + needed;
    CRect place = m_rcDrop;
    CRect picker;
    GetWindowRect(&picker);
    parent->ClientToScreen(&place);
    // The drop rect goes from parent client coordinates, through the screen, to host client
    // coordinates.
    host->ScreenToClient(&place);
    host->ScreenToClient(&picker);
    // The list is a child of host and would be cut at its edges: keep it whole inside.
    CRect area;
    host->GetClientRect(&area);
    const int spacing = m_list.GetSpacing(), itemHeight = m_list.GetItemHeight();
    int height = ListLayout::SnappedDropHeight(place.Height(), spacing, itemHeight);
    if (height > area.Height())
        height = ListLayout::HeightWithinRoom(area.Height(), spacing, itemHeight);
    // The rect passed runs from the picker's top down to the list's top, the room above and below
    // the picker that FitDropRect places the list in.
    place = ListLayout::FitDropRect(CRect(place.left, picker.top, place.right, place.top),
                                    m_list.NeededWindowWidth(), height, area);
    // The list gets the picker's control ID.
    if (!m_list.Create(WS_CHILD | WS_VISIBLE, place, host, GetDlgCtrlID()))
        return;
    m_list.EnsureVisible(m_list.GetCurSel());
    m_list.BringWindowToTop();
    m_list.SetFocus();
    // Focus and capture make keys and clicks, outside ones too, go to the open list.
    m_list.SetCapture();
}

void CSkinDropList::StepSelection(int index) {
    const int count = m_list.GetCount();
    if (count <= 0)
        return;
    // With 5 entries and the last selected, Down asks for 5, is clamped to 4 and, being unchanged,
    // sends nothing.
    index = std::clamp(index, 0, count - 1);
    if (index == m_list.GetCurSel())
        return;
    m_list.SetCurSel(index);
    Invalidate();
    // Painted at once, before the parent hears of the change.
    UpdateWindow();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                            m_list.AsLParam());
}

void CSkinDropList::OnKeyDown(UINT key, UINT, UINT) {
    const int cur = m_list.GetCurSel();
    switch (key) {
    case VK_F1 + 3: // F4
    case VK_SPACE:
        OpenList();
        break;
    case VK_UP:
    case VK_LEFT:
        // With no selection, Up and Left go to the first entry just as Down and Right do.
        StepSelection(cur < 0 ? 0 : cur - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        StepSelection(cur < 0 ? 0 : cur + 1);
        break;
    case VK_HOME:
        StepSelection(0);
        break;
    case VK_END:
        StepSelection(m_list.GetCount() - 1);
        break;
    default:
        break;
    }
}

void FillFontList(CDC* dc, CSkinDropList* list, const QString& face) {
    (void)dc;
    if (!list)
        return;
    // Private font families are left out; the rest are added in the order QFontDatabase gives.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (!QFontDatabase::isPrivateFamily(family))
            list->AddString(family);
    // Gives the first entry whose text equals the name exactly, case included, or -1.
    auto find = [list](const QString& name) {
        QString text;
        for (int i = 0; i < list->GetCount(); ++i) {
            list->GetText(i, text);
            if (text == name)
                return i;
        }
        return -1;
    };
    int chosen = find(face);
    if (chosen < 0 && !face.isEmpty())
        chosen = find(Res::FontFamilyForFace(face));
    // If neither name is found the first entry is selected.
    list->SetCurSel(chosen < 0 ? 0 : chosen);
}
