/*
 * Builds the album chooser from two windows. CComboxTopWnd holds the items and the current
 * selection and paints the closed box. OpenList makes a CComboxDropWnd as a child of the host
 * window, and that list reads the items back through its top-window pointer. The list takes its
 * outline from ComboxLayout regions, pages through the entries, keeps a hot entry for the mouse
 * and keys, and holds focus and capture while visible. A choice first hides the list through
 * CloseList and only then calls ChooseFromList, which stores the index and sends CBN_SELCHANGE to
 * the box's parent.
 */
#include "controls/ComboxWnd.h"

#include "controls/BackBuffer.h"
#include "controls/ComboxLayout.h"
#include "controls/DropDownKeys.h"
#include "controls/ImageList.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaintScope.h"
#include "controls/SkinShade.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <algorithm>

namespace {

// Pen and brush share the colour so the outline matches the fill; both earlier objects are
// selected back.
void FillTriangle(CDC& dc, const ComboxLayout::Triangle& t, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Polygon(t.data(), 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// The list goes one level above the box's parent when that parent is a child window with a parent
// of its own; otherwise it goes onto the box's parent, which is null when there is none.
CWnd* DropHost(CWnd* box) {
    CWnd* owner = box->GetParent();
    if (owner && (owner->GetStyle() & WS_CHILD) && owner->GetParent())
        return owner->GetParent();
    return owner;
}

} // namespace

// ---- CComboxTopWnd ----

CComboxTopWnd::CComboxTopWnd() = default;

CComboxTopWnd::~CComboxTopWnd() {
    // The list is destroyed first, while the box it points at still exists.
    m_pDropWnd.reset();
    DestroyWindow();
}

void CComboxTopWnd::AddItem(const QString& text, int firstImage, int lastImage) {
    m_arrItems.push_back(ComboxItem{text, firstImage, lastImage});
}

void CComboxTopWnd::RemoveAllItems() {
    m_arrItems.clear();
}

BOOL CComboxTopWnd::GetItem(int index, ComboxItem& item) const {
    const ComboxItem* found = ItemAt(index);
    if (!found)
        return FALSE;
    item = *found;
    return TRUE;
}

const ComboxItem* CComboxTopWnd::ItemAt(int index) const {
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return &m_arrItems[std::size_t(index)];
}

void CComboxTopWnd::SetCurSel(int index) {
    // Index 9 with 5 items selects 4; a negative index or no items gives -1. Nothing is repainted
    // here.
    if (index < 0 || m_arrItems.empty())
        m_nCurSel = -1;
    else
        m_nCurSel = std::min(index, GetItemCount() - 1);
}

BOOL CComboxTopWnd::IsDropped() const {
    // A closed list stays allocated but hidden, so its visibility, not the pointer, tells whether
    // it is open.
    return m_pDropWnd && m_pDropWnd->IsWindowVisible();
}

int CComboxTopWnd::OnCreate(CREATESTRUCT* cs) {
    ModifyStyle(WS_BORDER, 0);
    (void)cs;
    UpdateOutline();
    return 0;
}

void CComboxTopWnd::OnSize(UINT, int, int) {
    UpdateOutline();
}

void CComboxTopWnd::UpdateOutline() {
    CRect rc;
    GetWindowRect(&rc);
    CRgn outline;
    // The region comes from the current window size, so OnCreate and every OnSize rebuild it; its
    // bottom row of pixels is left out.
    outline.CreateRoundRectRgn(0, 0, rc.Width(), rc.Height() - 1, m_nRound, m_nRound);
    SetWindowRgn(&outline, TRUE);
}

void CComboxTopWnd::DrawEntry(CDC* dc, const ComboxItem& item, const CRect& area,
                              COLORREF textColor) const {
    const int imageCount = m_pImageList ? m_pImageList->GetImageCount() : 0;
    const std::vector<int> pictures =
        ComboxLayout::EntryPictures(item.nFirstImage, item.nLastImage, imageCount);
    // The parent's font is used when there is a parent, and the earlier font is selected back at
    // the end.
    CFont* font = GetParent() ? GetParent()->GetFont() : GetFont();
    CFont* oldFont = dc->SelectObject(font);
    const int textHeight = item.strText.isEmpty() ? 0 : dc->GetTextExtent(item.strText).cy;
    const ComboxLayout::EntryPlacement place =
        ComboxLayout::PlaceEntry(area, int(pictures.size()), !item.strText.isEmpty(), m_nLeftMargin,
                                 m_nImageGap, m_nTextGap, textHeight);
    // Picture rectangles match pictures by index; pictures is empty unless the image list exists
    // and has images, so m_pImageList is only used when it is set.
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        m_pImageList->DrawStretched(dc, pictures[k], place.pictures[k]);
    }
    if (!item.strText.isEmpty()) {
        RECT text = place.text;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(textColor);
        dc->DrawText(item.strText, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc->SelectObject(oldFont);
}

void CComboxTopWnd::OnPaint() {
    SkinPaintScope paint(this);
    CStyle* style = paint.Style();
    if (!style)
        return;
    const int w = paint.Client().Width(), h = paint.Client().Height();
    CDC& dc = paint.Buffer();
    // The whole buffer is filled with the border colour first, then the rounded body is drawn
    // inside it with a 2-pixel border.
    dc.FillSolidRect(0, 0, w, h, style->m_crComboBorder);

    CPen border(PS_SOLID, 2, style->m_crComboBorder);
    CBrush body(style->m_crComboClient);
    CPen* oldPen = dc.SelectObject(&border);
    CBrush* oldBrush = dc.SelectObject(&body);
    dc.RoundRect(1, 1, w - 2, h - 2, m_nRound, m_nRound);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    // Ten nested triangles, each 20 darker than the one before, make the shaded drop arrow.
    for (int i = 0; i < ComboxLayout::kDropArrowLayers; ++i)
        FillTriangle(dc, ComboxLayout::DropArrow(w, h, i),
                     ShadeBy(style->m_crComboBorder, -20 * i));

    // ItemAt gives null for -1, so a box with no selection shows only the arrow; the entry keeps
    // clear of the 24-pixel arrow space.
    if (const ComboxItem* item = ItemAt(m_nCurSel))
        DrawEntry(&dc, *item, CRect(0, 0, w - ComboxLayout::kArrowSpace, h), style->m_crComboText);

    paint.Show();
}

void CComboxTopWnd::OnLButtonDown(UINT, CPoint) {
    // In help mode a click shows the help text and does not open the list.
    if (SkinIsHelpMode()) {
        SkinShowHelpText(Res::LoadString(Ids::kAlbumListHelp));
        return;
    }
    OpenList();
}

void CComboxTopWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_DOWN || key == VK_SPACE || key == VK_F1 + 3) // F4 opens as well
        OpenList();
}

void CComboxTopWnd::OpenList() {
    CWnd* host = DropHost(this);
    if (!host || !IsWindow())
        return;
    m_pDropWnd.reset();
    m_pDropWnd = std::make_unique<CComboxDropWnd>();
    CRect box;
    GetWindowRect(&box);
    // The list starts 3 pixels above the box's bottom edge, converted to the host's client
    // coordinates, so its first tabs overlap the box.
    POINT corner{box.left, box.bottom - 3};
    host->ScreenToClient(&corner);
    // Row height and top window must be set before CreateEx because the list's OnCreate reads
    // both; the height given here is replaced there.
    m_pDropWnd->SetRowHeight(box.Height());
    m_pDropWnd->SetTopWnd(this);
    const CRect place(corner.x, corner.y, corner.x + box.Width(), corner.y + box.Height());
    if (!m_pDropWnd->CreateEx(0, WS_CHILD | WS_VISIBLE, place, host, GetDlgCtrlID())) {
        m_pDropWnd.reset();
        return;
    }
    m_pDropWnd->BringWindowToTop();
    m_pDropWnd->SetSelection(m_nCurSel);
    m_pDropWnd->Invalidate();
    // The focus holder is recorded before the list takes focus, so CloseList can give focus back.
    m_pDropWnd->SetFocusReturn(GetFocus());
    m_pDropWnd->SetFocus();
    m_pDropWnd->SetCapture();
}

void CComboxTopWnd::ChooseFromList(int index) {
    // Choosing the entry that is already selected sends nothing.
    if (index < 0 || index >= GetItemCount() || index == m_nCurSel)
        return;
    m_nCurSel = index;
    Invalidate();
    // The box repaints with the new entry before the parent handles the notice, which carries the
    // list's AsLParam or 0.
    UpdateWindow();
    CWnd* parent = GetParent();
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE),
                            m_pDropWnd ? m_pDropWnd->AsLParam() : 0);
}

// ---- CComboxDropWnd ----

CComboxDropWnd::CComboxDropWnd() = default;

CComboxDropWnd::~CComboxDropWnd() {
    DestroyWindow();
}

void CComboxDropWnd::SetSelection(int index) {
    // -1 clears the hot entry and shows the first page; otherwise, index 11 with 8 rows becomes
    // hot and entries 8 to 15 show.
    if (index < 0) {
        m_nHot = -1;
        m_nFirst = 0;
        return;
    }
    m_nHot = index;
    m_nFirst = ComboxLayout::PageStart(index, m_nRows);
}

const CRgn* CComboxDropWnd::RowRegion(int row) const {
    if (row < 0 || row >= int(m_arrRowRgn.size()))
        return nullptr;
    return m_arrRowRgn[std::size_t(row)].get();
}

int CComboxDropWnd::Count() const {
    return m_pTopWnd ? m_pTopWnd->GetItemCount() : 0;
}

int CComboxDropWnd::OnCreate(CREATESTRUCT* cs) {
    ModifyStyle(WS_BORDER, 0);
    using namespace ComboxLayout;
    // The rows are fixed here from the item count: 3 items give 3 plates plus the arrow row, and
    // items added while the list is open do not change them.
    m_nRows = RowCount(Count());
    const int w = cs->cx;
    const int h = DropHeight(m_nRowHeight, m_nGap, m_nRows);
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);

    const int round = m_pTopWnd ? m_pTopWnd->GetRound() : 0;
    CRgn shape;
    shape.CreateRectRgn(0, 0, 0, 0);
    auto add = [&shape](const CRgn& part) { shape.CombineRgn(&shape, &part, RGN_OR); };
    m_arrRowRgn.clear();
    for (int i = 0; i < m_nRows; ++i) {
        const int y = RowTop(m_nGap, m_nRowHeight, i);
        CRgn left, right;
        const CRect l = LeftTabShape(m_nGap, y), r = RightTabShape(w, m_nGap, y);
        left.CreateRectRgnIndirect(&l);
        right.CreateRectRgnIndirect(&r);
        add(left);
        add(right);
        // Each plate region is kept per row for hit-testing, while the tabs only shape the window;
        // the arrow triangles below are kept the same way for clicks.
        auto plate = std::make_unique<CRgn>();
        const CRect p = PlateShape(w, m_nGap, m_nRowHeight, y);
        plate->CreateRoundRectRgn(p.left, p.top, p.right, p.bottom, round, round);
        add(*plate);
        m_arrRowRgn.push_back(std::move(plate));
    }
    const int y = ArrowTop(m_nGap, m_nRowHeight, m_nRows);
    CRgn upStem, downStem;
    const CRect us = UpStem(y, m_nGap), ds = DownStem(w, y, m_nGap);
    upStem.CreateRectRgnIndirect(&us);
    downStem.CreateRectRgnIndirect(&ds);
    const Triangle up = UpArrow(y, m_nGap, m_nRowHeight);
    const Triangle down = DownArrow(w, y, m_nGap, m_nRowHeight);
    m_rgnUp.CreatePolygonRgn(up.data(), 3, ALTERNATE);
    m_rgnDown.CreatePolygonRgn(down.data(), 3, ALTERNATE);
    add(upStem);
    add(m_rgnUp);
    add(downStem);
    add(m_rgnDown);
    // The first row's tabs start a pixel above the window: the outline ends at its edges.
    CRgn window;
    window.CreateRectRgn(0, 0, w, h);
    shape.CombineRgn(&shape, &window, RGN_AND);
    SetWindowRgn(&shape, TRUE);
    return 0;
}

void CComboxDropWnd::OnPaint() {
    SkinPaintScope paint(this);
    CStyle* style = paint.Style();
    if (!style || !m_pTopWnd)
        return;
    using namespace ComboxLayout;
    const CRect& client = paint.Client();
    const int w = client.Width(), h = client.Height();
    CDC& dc = paint.Buffer();
    dc.FillSolidRect(0, 0, w, h, style->m_crComboBorder);

    CPen border(PS_SOLID, 2, style->m_crComboBorder);
    CBrush body(style->m_crComboClient);
    CPen* oldPen = dc.SelectObject(&border);
    CBrush* oldBrush = dc.SelectObject(&body);
    const int round = m_pTopWnd->GetRound();
    const int count = Count();
    // Every row's tabs and plate are drawn, including rows with no entry on a short last page.
    for (int i = 0; i < m_nRows; ++i) {
        const int b = RowTop(m_nGap, m_nRowHeight, i);
        const CRect leftTab = LeftTabPaint(m_nGap, b), rightTab = RightTabPaint(w, m_nGap, b);
        dc.Rectangle(&leftTab);
        dc.Rectangle(&rightTab);
        const CRect plate = PlatePaint(w, m_nGap, m_nRowHeight, b);
        dc.RoundRect(plate.left, plate.top, plate.right, plate.bottom, round, round);
        const int entry = m_nFirst + i;
        if (const ComboxItem* item = m_pTopWnd->ItemAt(entry)) {
            const COLORREF color = entry == m_nHot ? style->m_crComboSelItem : style->m_crComboText;
            m_pTopWnd->DrawEntry(&dc, *item, EntryArea(w, m_nGap, m_nRowHeight, b), color);
            // The outline pen and body brush are selected again so the next row draws with them,
            // whatever DrawEntry selected.
            dc.SelectObject(&border);
            dc.SelectObject(&body);
        }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    const int y = ArrowTop(m_nGap, m_nRowHeight, m_nRows);
    const int layers = ArrowLayers(m_nRowHeight);
    auto drawArrow = [&](bool upArrow, COLORREF k) {
        CPen stem(PS_SOLID, 1, k);
        CPen* before = dc.SelectObject(&stem);
        const int cx = upArrow ? kUpStemX : DownStemX(w);
        // Each stem is three vertical lines from cx - 1 to cx + 1, with the middle one a pixel
        // shorter.
        for (int dx = -1; dx <= 1; ++dx) {
            dc.MoveTo(cx + dx, y);
            dc.LineTo(cx + dx, y + m_nGap - (dx == 0 ? 1 : 0));
        }
        dc.SelectObject(before);
        // Layers shrink inwards and lighten by 20 each; a row height of 24 gives 6 layers.
        for (int i = 0; i < layers; ++i) {
            const Triangle t = upArrow ? UpArrow(y, m_nGap, m_nRowHeight, i)
                                       : DownArrow(w, y, m_nGap, m_nRowHeight, i);
            FillTriangle(dc, t, LightenBy(k, 20 * i));
        }
    };
    // An arrow shows the on colour only when paging that way is possible.
    drawArrow(true, CanPageUp(m_nFirst) ? style->m_crComboScrollOn : style->m_crComboScrollOff);
    drawArrow(false, CanPageDown(m_nFirst, m_nRows, count) ? style->m_crComboScrollOn
                                                           : style->m_crComboScrollOff);

    paint.Show();
    // A visible list that has lost capture takes it back after painting, unless it is closing.
    if (IsWindowVisible() && GetCapture() != this && !m_bClosing)
        SetCapture();
}

void CComboxDropWnd::Repaint() {
    Invalidate();
    UpdateWindow();
}

int CComboxDropWnd::VisibleEntryRow(const CPoint& point) const {
    const int count = Count();
    // Rows past the last entry do not count: with 10 items, 8 rows and a first entry of 8, only
    // rows 0 and 1 are active.
    for (int i = 0; i < int(m_arrRowRgn.size()); ++i)
        if (m_nFirst + i < count && m_arrRowRgn[std::size_t(i)]->PtInRegion(point))
            return i;
    return -1;
}

void CComboxDropWnd::OnMouseMove(UINT, CPoint point) {
    const int row = VisibleEntryRow(point);
    // Moving within the hot row, or over no entry, causes no repaint.
    if (row < 0 || m_nFirst + row == m_nHot)
        return;
    m_nHot = m_nFirst + row;
    Repaint();
}

void CComboxDropWnd::OnLButtonDown(UINT, CPoint point) {
    const int count = Count();
    // The arrows react only when the page shows at least one entry; an arrow click that cannot
    // page does nothing and leaves the list open.
    if (count > m_nFirst) {
        if (m_rgnUp.PtInRegion(point)) {
            if (ComboxLayout::CanPageUp(m_nFirst)) {
                m_nFirst = ComboxLayout::PageUp(m_nFirst, m_nRows);
                Repaint();
            }
            return;
        }
        if (m_rgnDown.PtInRegion(point)) {
            if (ComboxLayout::CanPageDown(m_nFirst, m_nRows, count)) {
                m_nFirst = ComboxLayout::PageDown(m_nFirst, m_nRows, count);
                Repaint();
            }
            return;
        }
    }
    const int row = VisibleEntryRow(point);
    // The top window is saved before CloseList; a click on no entry closes the list without
    // choosing.
    CComboxTopWnd* top = m_pTopWnd;
    CloseList();
    // Last: the owner's handler may do anything, this window included.
    if (row >= 0 && top)
        top->ChooseFromList(m_nFirst + row);
}

void CComboxDropWnd::OnRButtonDown(UINT, CPoint point) {
    // A right click elsewhere ends the list as a left click there would; on the list it does
    // nothing.
    if (!HasWindowRgn() || !WindowRgn().contains(point.ToQPoint()))
        CloseList();
}

BOOL CComboxDropWnd::OnMouseWheel(UINT, short delta, CPoint) {
    const int count = Count();
    // A positive delta pages up and a negative one pages down; the wheel is always reported as
    // handled.
    if (delta > 0 && ComboxLayout::CanPageUp(m_nFirst))
        m_nFirst = ComboxLayout::PageUp(m_nFirst, m_nRows);
    else if (delta < 0 && ComboxLayout::CanPageDown(m_nFirst, m_nRows, count))
        m_nFirst = ComboxLayout::PageDown(m_nFirst, m_nRows, count);
    else
        return TRUE;
    Repaint();
    return TRUE;
}

void CComboxDropWnd::MoveHot(int index) {
    const int count = Count();
    if (count <= 0)
        return;
    // Index -1 becomes 0 and an index of count becomes count - 1; SetSelection then moves to the
    // page that holds it.
    index = std::clamp(index, 0, count - 1);
    SetSelection(index);
    Repaint();
}

void CComboxDropWnd::OnKeyDown(UINT key, UINT, UINT) {
    const int count = Count();
    const int hot = m_nHot;
    switch (key) {
    case VK_UP:
        // With no hot entry, the navigation keys first land on the page's first entry.
        MoveHot(hot < 0 ? m_nFirst : hot - 1);
        break;
    case VK_DOWN:
        MoveHot(hot < 0 ? m_nFirst : hot + 1);
        break;
    case VK_PRIOR:
        MoveHot(hot < 0 ? m_nFirst : hot - m_nRows);
        break;
    case VK_NEXT:
        MoveHot(hot < 0 ? m_nFirst : hot + m_nRows);
        break;
    case VK_HOME:
        MoveHot(0);
        break;
    case VK_END:
        MoveHot(count - 1);
        break;
    case VK_RETURN:
    case VK_SPACE: {
        // The top window and the hot index are copied before CloseList; with no hot entry, Enter
        // or Space only close.
        CComboxTopWnd* top = m_pTopWnd;
        const int chosen = hot;
        CloseList();
        if (top && chosen >= 0)
            top->ChooseFromList(chosen);
        break;
    }
    case VK_ESCAPE:
    case VK_TAB:
        CloseList();
        break;
    default:
        break;
    }
}

BOOL CComboxDropWnd::PreTranslateMessage(MSG* msg) {
    // While open the list answers its keys itself, before any dialog sees Enter or Escape.
    if (msg->message == WM_KEYDOWN && IsWindowVisible() &&
        IsDropDownKey(UINT(msg->wParam), false)) {
        // Returning TRUE keeps the key from being dispatched further, so the dialog does not also
        // act on it.
        OnKeyDown(UINT(msg->wParam), 1, 0);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CComboxDropWnd::CloseList(bool returnFocus) {
    // m_bClosing guards against re-entry, because OnKillFocus and OnCaptureChanged call CloseList
    // and the hide, capture release and focus change below can reach them; OnPaint also checks it
    // before taking capture again.
    if (m_bClosing)
        return;
    m_bClosing = true;
    ShowWindow(SW_HIDE);
    if (GetCapture() == this)
        ReleaseCapture();
    CWnd* back = CWnd::FromLParam(m_focusReturn);
    m_focusReturn = 0;
    // Focus goes back only when asked for, and only to a visible window other than this one that
    // does not already have it; the saved target is used once.
    if (returnFocus && back && back != this && back->IsWindowVisible() && GetFocus() != back)
        back->SetFocus();
    m_bClosing = false;
}

void CComboxDropWnd::OnKillFocus(CWnd*) {
    // Focus has already gone elsewhere, so the list closes without pulling focus back.
    if (IsWindowVisible())
        CloseList(false);
}

void CComboxDropWnd::OnCaptureChanged(CWnd* newCapture) {
    // Capture taken by another window closes the list.
    if (newCapture != this && IsWindowVisible())
        CloseList();
}
