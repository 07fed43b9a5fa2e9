/*
 * Draws a list of text entries with optional image strips in columns and rows laid out by
 * ListLayout, and draws its own scroll bar. The list serves both as a plain list and as a picker's
 * drop-down. IsDropDown decides whether a choice closes the list and notifies the picker's parent,
 * or repaints and notifies the list's own parent. Entry and scroll-bar rectangles are rebuilt on
 * every paint and before every hit test, because they depend on the font measured in a DC.
 * m_nCurSel is the chosen entry; m_nHot is the highlighted one, which the keyboard moves in a
 * drop-down without choosing.
 */
#include "controls/SkinListBox.h"

#include "controls/BackBuffer.h"
#include "controls/DropDownKeys.h"
#include "controls/ImageList.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaintScope.h"
#include "style/Style.h"

#include <algorithm>

CSkinListBox::CSkinListBox() = default;

CSkinListBox::~CSkinListBox() {
    DestroyWindow();
}

int CSkinListBox::AddString(const QString& text) {
    ListItem item;
    item.strText = text;
    // Unsorted, the entry is appended. Sorted, it goes where SortedInsertPosition puts it among
    // the current texts, and every later entry's index grows by one.
    if (!m_bSorted) {
        m_arrItems.push_back(item);
        return GetCount() - 1;
    }
    std::vector<QString> texts;
    texts.reserve(m_arrItems.size());
    for (const ListItem& it : m_arrItems)
        texts.push_back(it.strText);
    const int at = ListLayout::SortedInsertPosition(texts, text);
    m_arrItems.insert(m_arrItems.begin() + at, item);
    return at;
}

// Always appended, even when the list is sorted.
int CSkinListBox::AddItem(const QString& text, int firstImage, int lastImage) {
    ListItem item;
    item.strText = text;
    item.nFirstImage = firstImage;
    item.nLastImage = lastImage;
    m_arrItems.push_back(item);
    return GetCount() - 1;
}

void CSkinListBox::GetText(int index, QString& text) const {
    // Out of range, text is left unchanged.
    if (index >= 0 && index < GetCount())
        text = m_arrItems[std::size_t(index)].strText;
}

BOOL CSkinListBox::GetItem(int index, ListItem& item) const {
    if (index < 0 || index >= GetCount())
        return FALSE;
    item = m_arrItems[std::size_t(index)];
    return TRUE;
}

void CSkinListBox::RemoveAll() {
    m_arrItems.clear();
    // Clears the chosen and highlighted entries and scrolls back to the top.
    m_nCurSel = m_nHot = -1;
    m_nTopRow = 0;
}

void CSkinListBox::SetCurSel(int index) {
    // Negative indexes and empty lists give -1, and larger indexes clamp to the last entry: with 5
    // entries, SetCurSel(9) chooses 4. Nothing is repainted or sent.
    if (index < 0 || m_arrItems.empty())
        index = -1;
    else
        index = std::min(index, GetCount() - 1);
    m_nCurSel = m_nHot = index;
}

int CSkinListBox::GetRowCount() const {
    return ListLayout::RowCount(GetCount(), m_nColumns);
}

void CSkinListBox::SetItemHeight(int height) {
    // Client height plus the 5-pixel frame is the window height, the same measure OnCreate passes
    // from cs->cy.
    m_nItemHeight = height < 0 ? 30 : height;
    if (IsWindow()) {
        CRect client;
        GetClientRect(&client);
        m_nVisibleRows = ListLayout::VisibleRows(client.Height() + 5, m_nSpacing, m_nItemHeight);
    }
}

int CSkinListBox::OnCreate(CREATESTRUCT* cs) {
    ModifyStyle(WS_BORDER, 0);
    // Counts the whole rows that fit the requested height, then resizes the window to the height
    // of exactly those rows, so no row is ever cut off.
    m_nVisibleRows = ListLayout::VisibleRows(cs->cy, m_nSpacing, m_nItemHeight);
    const int height = ListLayout::SnappedHeight(m_nVisibleRows, m_nSpacing, m_nItemHeight);
    SetWindowPos(nullptr, 0, 0, cs->cx, height, SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

void CSkinListBox::OnSize(UINT, int, int cy) {
    m_nVisibleRows = ListLayout::VisibleRows(cy + 5, m_nSpacing, m_nItemHeight);
}

void CSkinListBox::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    CRect r(params->rgrc[0]);
    // Same 2-pixel and 3-pixel frame as the edit: the window width is the client width plus 5.
    r.DeflateRect(2, 2, 3, 3);
    params->rgrc[0] = r;
}

void CSkinListBox::OnNcPaint() {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    // The 3-pixel pen is centred on the outline; the outermost row and column are border too.
    dc.FillSolidRect(w - 1, 0, 1, h, style->m_crListBorder);
    dc.FillSolidRect(0, h - 1, w, 1, style->m_crListBorder);
    CPen pen(PS_SOLID, 3, style->m_crListBorder);
    CPen* old = dc.SelectObject(&pen);
    const POINT outline[] = {{0, 0}, {w - 3, 0}, {w - 3, h - 3}, {0, h - 3}, {0, 0}};
    dc.Polyline(outline, 5);
    dc.SelectObject(old);
}

// A drop-down uses the font of its picker's parent, so its entries match the picker; otherwise the
// parent's font, else its own.
CFont* CSkinListBox::TextFont() const {
    if (m_hWndOwner && m_hWndOwner->GetParent())
        return m_hWndOwner->GetParent()->GetFont();
    if (GetParent())
        return GetParent()->GetFont();
    return GetFont();
}

ListLayout::EntryMetrics CSkinListBox::Metrics(CDC* dc) const {
    ListLayout::EntryMetrics m;
    m.columns = m_nColumns;
    m.spacing = m_nSpacing;
    m.itemHeight = m_nItemHeight;
    m.leftMargin = m_nLeftMargin;
    m.imageGap = m_nImageGap;
    m.textGap = m_nTextGap;
    m.imageCount = m_pImageList ? m_pImageList->GetImageCount() : 0;
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    // The text height comes from the font currently selected in dc, so callers select TextFont
    // first.
    m.textHeight = tm.tmHeight;
    return m;
}

void CSkinListBox::Layout(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    std::vector<ListLayout::EntryInput> inputs;
    inputs.reserve(m_arrItems.size());
    for (const ListItem& it : m_arrItems)
        inputs.push_back({it.strText, it.nFirstImage, it.nLastImage});
    const auto boxes =
        ListLayout::LayoutEntries(inputs, m_nTopRow, m_nVisibleRows, Metrics(dc),
                                  [dc](const QString& t) { return dc->GetTextExtent(t).cx; });
    // Every rectangle is cleared first, so entries scrolled out of view keep an empty rectangle
    // and never match a hit test.
    for (ListItem& it : m_arrItems)
        it.rcItem = CRect();
    for (const auto& box : boxes)
        m_arrItems[std::size_t(box.index)].rcItem = box.item;

    const auto bar = ListLayout::ScrollBarGeometry(client, GetRowCount(), m_nVisibleRows, m_nTopRow,
                                                   m_nSpacing, m_nItemHeight);
    m_bScrollBar = bar.shown;
    m_rcUp = bar.up;
    m_rcDown = bar.down;
    m_rcTrack = bar.track;
    m_rcThumb = bar.thumb;
}

int CSkinListBox::NeededWindowWidth() const {
    constexpr int kFrameWidth = 5; // OnNcCalcSize: 2 left, 3 right
    // A 1 by 1 back buffer is enough to measure text with the list's font.
    BackBuffer probe(1, 1);
    CFont* old = probe.dc.SelectObject(TextFont());
    std::vector<ListLayout::EntryInput> inputs;
    inputs.reserve(m_arrItems.size());
    for (const ListItem& it : m_arrItems)
        inputs.push_back({it.strText, it.nFirstImage, it.nLastImage});
    const int width =
        ListLayout::NeededClientWidth(inputs, Metrics(&probe.dc), [&probe](const QString& t) {
            return probe.dc.GetTextExtent(t).cx;
        });
    probe.dc.SelectObject(old);
    return width + kFrameWidth;
}

// Recomputes the rectangles without painting, for hit tests made before any paint.
void CSkinListBox::UpdateLayout() {
    BackBuffer probe(1, 1);
    CFont* old = probe.dc.SelectObject(TextFont());
    Layout(&probe.dc);
    probe.dc.SelectObject(old);
}

void CSkinListBox::OnPaint() {
    SkinPaintScope paint(this);
    CStyle* style = paint.Style();
    if (!style)
        return;
    const CRect& client = paint.Client();
    CDC& dc = paint.Buffer();
    CFont* oldFont = dc.SelectObject(TextFont());

    CBrush body(style->m_crListBody);
    CBrush* oldBrush = dc.SelectObject(&body);
    // The body brush fills the client; the outline comes from the DC's current pen.
    dc.Rectangle(&client);
    dc.SelectObject(oldBrush);

    std::vector<ListLayout::EntryInput> inputs;
    inputs.reserve(m_arrItems.size());
    for (const ListItem& it : m_arrItems)
        inputs.push_back({it.strText, it.nFirstImage, it.nLastImage});
    const auto metrics = Metrics(&dc);
    const auto boxes =
        ListLayout::LayoutEntries(inputs, m_nTopRow, m_nVisibleRows, metrics,
                                  [&dc](const QString& t) { return dc.GetTextExtent(t).cx; });
    for (ListItem& it : m_arrItems)
        it.rcItem = CRect();
    dc.SetBkMode(TRANSPARENT);
    for (const auto& box : boxes) {
        ListItem& item = m_arrItems[std::size_t(box.index)];
        for (std::size_t k = 0; k < box.pictures.size(); ++k) {
            const CRect& sq = box.pictures[k];
            m_pImageList->DrawStretched(&dc, box.pictureIndexes[k], sq);
            if (m_bFramePictures) {
                CGdiObject* before = dc.SelectStockObject(HOLLOW_BRUSH);
                dc.Rectangle(sq.left - 1, sq.top - 1, sq.right + 1, sq.bottom + 1);
                dc.SelectObject(before);
            }
        }
        if (!item.strText.isEmpty()) {
            // The highlighted entry gets the selection colour and a 2-pixel frame grown by 2 on
            // each side.
            dc.SetTextColor(box.index == m_nHot ? style->m_crListSelItem : style->m_crListText);
            dc.TextOut(box.textPos.x, box.textPos.y, item.strText);
        }
        item.rcItem = box.item;
        if (box.index == m_nHot) {
            CPen hot(PS_SOLID, 2, style->m_crListSelItem);
            CPen* oldPen = dc.SelectObject(&hot);
            CGdiObject* before = dc.SelectStockObject(HOLLOW_BRUSH);
            dc.Rectangle(box.item.left - 2, box.item.top - 2, box.item.right + 2,
                         box.item.bottom + 2);
            dc.SelectObject(before);
            dc.SelectObject(oldPen);
        }
    }

    const auto bar = ListLayout::ScrollBarGeometry(client, GetRowCount(), m_nVisibleRows, m_nTopRow,
                                                   m_nSpacing, m_nItemHeight);
    m_bScrollBar = bar.shown;
    m_rcUp = bar.up;
    m_rcDown = bar.down;
    m_rcTrack = bar.track;
    m_rcThumb = bar.thumb;
    if (bar.shown) {
        dc.FillSolidRect(&m_rcUp, style->m_crListBorder);
        dc.FillSolidRect(&m_rcDown, style->m_crListBorder);
        CPen markPen(PS_SOLID, 1, style->m_crListBody);
        CBrush mark(style->m_crListBody);
        CPen* oldPen = dc.SelectObject(&markPen);
        CBrush* before = dc.SelectObject(&mark);
        const CRect& u = m_rcUp;
        const POINT up[] = {{(u.left + u.right) / 2, u.top + 2},
                            {u.right - 3, u.bottom - 3},
                            {u.left + 2, u.bottom - 3}};
        dc.Polygon(up, 3);
        const CRect& d = m_rcDown;
        const POINT down[] = {{d.left + 2, d.top + 2},
                              {d.right - 3, d.top + 2},
                              {(d.left + d.right) / 2, d.bottom - 3}};
        dc.Polygon(down, 3);
        dc.SelectObject(oldPen);
        dc.SelectObject(before);
        dc.FillSolidRect(&m_rcTrack, style->m_crListScrollBack);
        dc.FillSolidRect(&m_rcThumb, style->m_crListScrollThumb);
    }
    dc.SelectObject(oldFont);
    paint.Show();
    // An open drop-down takes mouse capture, so clicks outside it still reach OnLButtonDown and
    // close it. m_bClosing keeps it from taking capture again while CloseDropDown hides it.
    if (IsDropDown() && IsWindowVisible() && !m_bClosing && GetCapture() != this)
        SetCapture();
}

// Paints at once rather than waiting for the next paint message.
void CSkinListBox::Repaint() {
    Invalidate();
    UpdateWindow();
}

int CSkinListBox::EntryAt(const CPoint& point) {
    // The places as the next paint puts them (the list may not have been painted yet).
    UpdateLayout();
    // Only visible entries are tested: with 2 columns, top row 3 and 4 visible rows, entries 6 to
    // 13, limited to the last entry.
    const int first = m_nColumns * m_nTopRow;
    const int last = std::min(GetCount() - 1, (m_nVisibleRows + m_nTopRow) * m_nColumns - 1);
    for (int e = std::max(0, first); e <= last; ++e)
        if (m_arrItems[std::size_t(e)].rcItem.PtInRect(point))
            return e;
    return -1;
}

void CSkinListBox::OnMouseMove(UINT flags, CPoint point) {
    if (m_bThumbDrag) {
        // A drag follows only while the button is down and the pointer is in the track. The new
        // top row comes from the row at drag start plus the pixel distance moved.
        if (!(flags & MK_LBUTTON) || !m_rcTrack.PtInRect(point))
            return;
        const int top =
            ListLayout::ThumbDragTopRow(m_nDragTopRow, point.y - m_ptDragStart.y,
                                        m_rcTrack.Height(), GetRowCount(), m_nVisibleRows);
        ScrollTo(top);
        return;
    }
    const int e = EntryAt(point);
    // Over a gap the last highlight stays.
    if (e >= 0 && e != m_nHot) {
        m_nHot = e;
        Repaint();
    }
}

void CSkinListBox::CloseDropDown() {
    if (m_bClosing)
        return;
    // Hiding the list and releasing capture trigger OnCaptureChanged and OnKillFocus, which call
    // back here; the flag turns those calls into no-ops.
    m_bClosing = TRUE;
    CWnd* picker = m_hWndOwner;
    ShowWindow(SW_HIDE);
    if (GetCapture() == this)
        ReleaseCapture();
    if (picker) {
        if (CWnd* parent = picker->GetParent()) {
            // The parent repaints at once to clear the area the list covered, and focus returns to
            // the picker if it is still shown.
            parent->Invalidate();
            parent->UpdateWindow();
        }
        if (picker->IsWindow() && picker->IsWindowVisible())
            picker->SetFocus();
    }
    m_bClosing = FALSE;
}

void CSkinListBox::OnLButtonDown(UINT, CPoint point) {
    UpdateLayout();
    CRect client;
    GetClientRect(&client);
    // Points outside the client can only arrive while the list holds capture; for a drop-down such
    // a click closes it.
    if (!client.PtInRect(point)) {
        if (IsDropDown())
            CloseDropDown();
        return;
    }
    // Scroll-bar parts are tested before entries. A thumb press starts a drag; arrows and track
    // move the top row.
    if (m_bScrollBar) {
        const ListLayout::ScrollBar bar{true, m_rcUp, m_rcDown, m_rcTrack, m_rcThumb};
        const ListLayout::ScrollHit hit = ListLayout::HitScrollBar(bar, point);
        if (hit == ListLayout::ScrollHit::Thumb) {
            m_bThumbDrag = TRUE;
            m_ptDragStart = point;
            m_nDragTopRow = m_nTopRow;
            return;
        }
        if (hit != ListLayout::ScrollHit::None) {
            ScrollTo(ListLayout::ScrollTopRow(hit, m_nTopRow, GetRowCount(), m_nVisibleRows));
            return;
        }
    }
    const int e = EntryAt(point);
    if (e < 0)
        return;
    if (!IsDropDown() && (GetStyle() & WS_TABSTOP))
        SetFocus();
    Choose(e);
}

void CSkinListBox::Choose(int e) {
    m_nHot = e;
    // The parent is notified even when the entry was already chosen.
    const bool changed = e != m_nCurSel;
    if (changed)
        m_nCurSel = e;
    if (IsDropDown()) {
        // The picker is read before closing, because the message goes to the picker's parent with
        // the picker's control ID and the list as lParam.
        CWnd* picker = m_hWndOwner;
        CloseDropDown();
        picker->Invalidate();
        picker->UpdateWindow();
        // Last: the owner's handler may do anything, this list included.
        if (CWnd* parent = picker->GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(picker->GetDlgCtrlID(), LBN_SELCHANGE),
                                AsLParam());
        return;
    }
    Repaint();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), AsLParam());
}

void CSkinListBox::OnLButtonUp(UINT, CPoint) {
    m_bThumbDrag = FALSE;
}

void CSkinListBox::ScrollTo(int topRow) {
    // The row is clamped, and the list repaints only when the top row really changes.
    topRow = ListLayout::ClampTopRow(topRow, GetRowCount(), m_nVisibleRows);
    if (topRow == m_nTopRow)
        return;
    m_nTopRow = topRow;
    Repaint();
}

BOOL CSkinListBox::OnMouseWheel(UINT, short delta, CPoint) {
    // One notch is 120; smaller deltas still move one row. A delta of 240 scrolls up 2 rows, and
    // 40 scrolls up 1.
    const int notches = delta / 120;
    ScrollTo(m_nTopRow - (notches != 0 ? notches : (delta > 0 ? 1 : -1)));
    return TRUE;
}

void CSkinListBox::MoveHot(int index) {
    const int count = GetCount();
    if (count <= 0)
        return;
    // In a plain list, moving to a new entry chooses it and notifies; in a drop-down it only
    // highlights.
    index = std::clamp(index, 0, count - 1);
    EnsureVisible(index);
    if (!IsDropDown() && index != m_nCurSel) {
        Choose(index);
        return;
    }
    m_nHot = index;
    Repaint();
}

void CSkinListBox::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount())
        return;
    // Scrolls just enough to show the entry's row: with 3 columns, 4 visible rows and top row 0,
    // entry 14 is in row 4, so the top row becomes 1.
    const int row = index / m_nColumns;
    int top = m_nTopRow;
    if (row < top)
        top = row;
    else if (row >= top + m_nVisibleRows)
        top = row - m_nVisibleRows + 1;
    m_nTopRow = ListLayout::ClampTopRow(top, GetRowCount(), m_nVisibleRows);
}

void CSkinListBox::OnKeyDown(UINT key, UINT, UINT) {
    const int at = IsDropDown() ? m_nHot : m_nCurSel;
    // Without a current entry, any arrow lands on the first entry of the top visible row. A page
    // is the visible rows times the columns: with 2 columns, 5 rows and entry 3, Page Down goes to
    // 13.
    const int from = at < 0 ? m_nColumns * m_nTopRow : at;
    const int page = std::max(1, m_nVisibleRows) * m_nColumns;
    switch (key) {
    case VK_UP:
        MoveHot(at < 0 ? from : from - m_nColumns);
        break;
    case VK_DOWN:
        MoveHot(at < 0 ? from : from + m_nColumns);
        break;
    case VK_LEFT:
        MoveHot(at < 0 ? from : from - 1);
        break;
    case VK_RIGHT:
        MoveHot(at < 0 ? from : from + 1);
        break;
    case VK_PRIOR:
        MoveHot(from - page);
        break;
    case VK_NEXT:
        MoveHot(from + page);
        break;
    case VK_HOME:
        MoveHot(0);
        break;
    case VK_END:
        MoveHot(GetCount() - 1);
        break;
    case VK_RETURN:
    case VK_SPACE:
        // Enter or Space chooses the highlighted entry, or only closes the list when nothing is
        // highlighted.
        if (IsDropDown()) {
            if (m_nHot >= 0)
                Choose(m_nHot);
            else
                CloseDropDown();
        }
        break;
    case VK_ESCAPE:
    case VK_TAB:
        if (IsDropDown())
            CloseDropDown();
        break;
    default:
        break;
    }
}

BOOL CSkinListBox::PreTranslateMessage(MSG* msg) {
    // An open drop-down answers its keys itself, before any dialog sees Enter or Escape.
    if (msg->message == WM_KEYDOWN && IsDropDown() && IsWindowVisible() &&
        IsDropDownKey(UINT(msg->wParam), true)) {
        OnKeyDown(UINT(msg->wParam), 1, 0);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CSkinListBox::OnKillFocus(CWnd*) {
    // Losing focus or capture closes an open drop-down, such as when the user clicks into another
    // window.
    if (IsDropDown() && IsWindowVisible())
        CloseDropDown();
}

void CSkinListBox::OnCaptureChanged(CWnd* newCapture) {
    if (IsDropDown() && newCapture != this && IsWindowVisible())
        CloseDropDown();
}
