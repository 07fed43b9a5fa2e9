/*
 * Draws and drives check boxes and radio buttons as custom child windows, plus a framed group box.
 * It registers a factory that makes these, or a skinned push button, for BUTTON items of dialog
 * templates. A check button keeps its own BST state and answers BM_GETCHECK and BM_SETCHECK. A
 * click, Space or an arrow key calls Activate, which toggles the box or selects within the radio
 * group, then sends BN_CLICKED to the owner. Radio groups are runs of consecutive control IDs
 * bounded by WS_GROUP, which DDX_Radio also uses to exchange a dialog value as an index.
 */
#include "controls/SkinCheckButton.h"

#include "controls/SkinButton.h"
#include "controls/SkinHost.h"
#include "style/Style.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Averages each channel: black text over (240, 240, 240) gives (120, 120, 120), the paler label of
// a disabled button.
COLORREF Mix(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

// The parent's colours for a label: fills the rectangle and leaves the text colour set.
void FillWithParentColours(CWnd* self, CDC* dc, const CRect& rc) {
    // Defaults first: the parent's colour handler may replace them, and its brush falls back to
    // this light grey when it returns none.
    dc->SetBkColor(RGB(240, 240, 240));
    dc->SetTextColor(RGB(0, 0, 0));
    CBrush fallback(RGB(240, 240, 240));
    CBrush* brush = self->GetParentCtlColor(dc, CTLCOLOR_STATIC);
    dc->FillRect(&rc, brush ? brush : &fallback);
    dc->SetBkMode(TRANSPARENT);
}

} // namespace

// The layer does not report enabling; a disabled button draws its label paler.
class CSkinCheckButton::Watcher : public QObject {
public:
    explicit Watcher(CSkinCheckButton* button) : m_button(button) {}
    // Returning false lets the event still reach the widget; the repaint switches between the
    // enabled and paler looks.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange)
            m_button->Invalidate();
        return false;
    }

private:
    CSkinCheckButton* m_button;
};

CSkinCheckButton::CSkinCheckButton(Kind kind) : m_kind(kind) {
    // These mappings let code that sends button messages read and set the state without knowing
    // the class.
    MapMessage(BM_GETCHECK, &CSkinCheckButton::OnGetCheckMessage);
    MapMessage(BM_SETCHECK, &CSkinCheckButton::OnSetCheckMessage);
}

CSkinCheckButton::~CSkinCheckButton() {
    // The filter is detached while the button is still whole, before the window is destroyed, so
    // the watcher cannot call back into a half-destroyed object.
    if (m_watcher && GetSafeHwnd())
        GetSafeHwnd()->removeEventFilter(m_watcher.get());
    DestroyWindow();
}

BOOL CSkinCheckButton::Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent,
                              UINT id) {
    if (!CWnd::Create(style | WS_CHILD, rect, parent, id, caption))
        return FALSE;
    // The watcher exists only once the window does; a failed creation leaves none.
    m_watcher = std::make_unique<Watcher>(this);
    GetSafeHwnd()->installEventFilter(m_watcher.get());
    return TRUE;
}

LRESULT CSkinCheckButton::OnGetCheckMessage(WPARAM, LPARAM) {
    return m_nCheck;
}

LRESULT CSkinCheckButton::OnSetCheckMessage(WPARAM check, LPARAM) {
    SetCheck(int(check));
    return 0;
}

void CSkinCheckButton::SetCheck(int check) {
    // Any nonzero value, including 2, becomes BST_CHECKED, so the button has just two states. An
    // unchanged value skips the repaint.
    const int value = check ? BST_CHECKED : BST_UNCHECKED;
    if (value == m_nCheck)
        return;
    m_nCheck = value;
    Invalidate();
}

std::vector<CSkinCheckButton*> CSkinCheckButton::GroupMembers() const {
    // A check box, or a radio without a parent, is a group of one.
    if (m_kind != kRadioButton || !GetParent())
        return {const_cast<CSkinCheckButton*>(this)};
    CWnd* parent = GetParent();
    auto radioAt = [parent](UINT id) {
        auto* button = dynamic_cast<CSkinCheckButton*>(parent->GetDlgItem(id));
        return button && button->m_kind == kRadioButton ? button : nullptr;
    };
    // Walks down from its own ID until a radio carries WS_GROUP or the ID below is not a radio.
    // With radios 101 (WS_GROUP), 102 and 103, a start at 103 ends at 101. The collection then
    // runs upward to just before the next WS_GROUP radio or non-radio, in ID order.
    UINT first = GetDlgCtrlID();
    while (!(radioAt(first)->GetStyle() & WS_GROUP) && first > 0 && radioAt(first - 1))
        --first;
    std::vector<CSkinCheckButton*> members{radioAt(first)};
    for (UINT id = first + 1; radioAt(id) && !(radioAt(id)->GetStyle() & WS_GROUP); ++id)
        members.push_back(radioAt(id));
    return members;
}

CRect CSkinCheckButton::MarkRect() const {
    CRect rc;
    GetClientRect(&rc);
    // Centres the mark vertically at the left edge; the label starts kLabelGap to its right.
    const int top = (rc.Height() - kMarkSize) / 2;
    return CRect(0, top, kMarkSize, top + kMarkSize);
}

void CSkinCheckButton::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    FillWithParentColours(this, &dc, rc);
    // The colour the parent set is kept as the base for the label, the disabled blend and the
    // focus frame.
    const COLORREF text = dc.GetTextColor();
    const CRect mark = MarkRect();
    DrawMark(&dc, mark);

    CFont* oldFont = dc.SelectObject(GetFont());
    dc.SetTextColor(IsWindowEnabled() ? text : Mix(text, dc.GetBkColor()));
    CRect label(mark.right + kLabelGap, 0, rc.right, rc.bottom);
    dc.DrawText(GetWindowText(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (GetFocus() == this) {
        CRect extent = label;
        // DT_CALCRECT only measures, giving the caption's width for the focus frame. The frame is
        // then clamped inside the client area.
        dc.DrawText(GetWindowText(), &extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        const int top = (rc.Height() - extent.Height()) / 2;
        CPen pen(PS_DOT, 1, text);
        CPen* oldPen = dc.SelectObject(&pen);
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(label.left - 2, std::max(0, top - 1),
                     std::min(int(rc.right), int(extent.right) + 2),
                     std::min(int(rc.bottom), top + extent.Height() + 1));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CSkinCheckButton::DrawMark(CDC* dc, const CRect& mark) {
    const CStyle* style = SkinStyle();
    // Mark colours come from the style's edit colours: grey border, white body and black ink
    // without a style. A disabled mark's ink is blended with the body.
    const COLORREF border = style ? style->m_crEditBorder : RGB(128, 128, 128);
    const COLORREF body = style ? style->m_crEditBody : RGB(255, 255, 255);
    COLORREF ink = style ? style->m_crEditText : RGB(0, 0, 0);
    if (!IsWindowEnabled())
        ink = Mix(ink, body);
    CPen pen(PS_SOLID, 1, border);
    CBrush brush(body);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    if (m_kind == kRadioButton)
        dc->Ellipse(&mark);
    else
        dc->Rectangle(&mark);
    if (m_nCheck) {
        if (m_kind == kRadioButton) {
            CPen dotPen(PS_SOLID, 1, ink);
            CBrush dot(ink);
            dc->SelectObject(&dotPen);
            dc->SelectObject(&dot);
            // The checked dot is the outline inset by four pixels on each side.
            dc->Ellipse(mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4);
            dc->SelectObject(&pen);
        } else {
            CPen tick(PS_SOLID, 2, ink);
            dc->SelectObject(&tick);
            // The tick is a two-pixel polyline at fixed offsets from the mark's top-left corner.
            const POINT points[3] = {{mark.left + 3, mark.top + 6},
                                     {mark.left + 5, mark.top + 9},
                                     {mark.left + 10, mark.top + 3}};
            dc->Polyline(points, 3);
            dc->SelectObject(&pen);
        }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CSkinCheckButton::Activate() {
    if (m_kind == kCheckBox) {
        // A check box toggles.
        SetCheck(!m_nCheck);
    } else {
        // Others are unchecked first, then this one is checked. BN_CLICKED is sent even when it
        // was already checked.
        for (CSkinCheckButton* member : GroupMembers())
            if (member != this)
                member->SetCheck(BST_UNCHECKED);
        SetCheck(BST_CHECKED);
    }
    NotifyOwner(BN_CLICKED);
}

void CSkinCheckButton::OnLButtonDown(UINT, CPoint) {
    // A radio always takes the focus so the arrow keys then reach it; a check box only with
    // WS_TABSTOP.
    if (GetStyle() & WS_TABSTOP || m_kind == kRadioButton)
        SetFocus();
    m_bPressed = TRUE;
    SetCapture();
}

void CSkinCheckButton::OnLButtonUp(UINT, CPoint point) {
    const bool pressed = m_bPressed;
    m_bPressed = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    // A click counts only when the press started here and the release is inside the client area;
    // only then does the sound play.
    if (pressed && rc.PtInRect(point)) {
        SkinPlayButtonSound();
        Activate();
    }
}

void CSkinCheckButton::MoveInGroup(int step) {
    const std::vector<CSkinCheckButton*> members = GroupMembers();
    const int count = int(members.size());
    int at = 0;
    while (at < count && members[size_t(at)] != this)
        ++at;
    for (int k = 1; k < count; ++k) {
        // Wraps both ways: with three members, at 0 and step -1, k = 1 gives ((0 - 1) % 3 + 3) % 3
        // = 2. Disabled or hidden members are skipped; if every other one is, nothing happens.
        CSkinCheckButton* next = members[size_t(((at + step * k) % count + count) % count)];
        if (next->IsWindowEnabled() && next->IsWindowVisible()) {
            next->SetFocus();
            // Moving the focus also selects, as in a standard radio group.
            next->Activate();
            return;
        }
    }
}

UINT CSkinCheckButton::OnGetDlgCode() {
    // Claiming the arrow keys keeps the dialog from using them for its own navigation.
    return m_kind == kRadioButton ? DLGC_WANTARROWS : 0;
}

BOOL CSkinCheckButton::PreTranslateMessage(MSG* msg) {
    // Space belongs to the focused button, not to the dialog around it.
    if (msg->message == WM_KEYDOWN && msg->hwnd == this &&
        (msg->wParam == VK_SPACE ||
         (m_kind == kRadioButton && msg->wParam >= VK_LEFT && msg->wParam <= VK_DOWN))) {
        // Arrow keys on a radio are also taken here and marked handled, so the dialog never sees
        // them.
        OnKeyDown(UINT(msg->wParam), 1, 0);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CSkinCheckButton::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_SPACE) {
        SkinPlayButtonSound();
        Activate();
    } else if (m_kind == kRadioButton && (key == VK_LEFT || key == VK_UP)) {
        MoveInGroup(-1);
    } else if (m_kind == kRadioButton && (key == VK_RIGHT || key == VK_DOWN)) {
        MoveInGroup(1);
    }
}

// ---- Group box ----

BOOL CSkinGroupBox::Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent,
                           UINT id) {
    // A group box is never a tab stop, whatever the template asks.
    return CWnd::Create((style | WS_CHILD) & ~WS_TABSTOP, rect, parent, id, caption);
}

int CSkinGroupBox::CaptionHeight() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    // "Ag" spans ascender and descender, giving the font's line height.
    const int height = dc.GetTextExtent(QStringLiteral("Ag")).cy;
    if (old)
        dc.SelectObject(old);
    return height;
}

void CSkinGroupBox::OnPaint() {
    const int captionHeight = CaptionHeight();
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    FillWithParentColours(this, &dc, rc);
    const CStyle* style = SkinStyle();
    CPen pen(PS_SOLID, 1, style ? style->m_crEditBorder : RGB(128, 128, 128));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // The frame's top edge sits at half the caption height, so the line runs through the caption's
    // middle.
    dc.Rectangle(0, captionHeight / 2, rc.right, rc.bottom);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    const QString caption = GetWindowText();
    if (caption.isEmpty())
        return;
    CFont* oldFont = dc.SelectObject(GetFont());
    const CSize extent = dc.GetTextExtent(caption);
    // The caption interrupts the top line.
    CRect band(6, 0, std::min(int(rc.right) - 2, 6 + extent.cx + 4), captionHeight);
    CBrush* brush = GetParentCtlColor(&dc, CTLCOLOR_STATIC);
    CBrush fallback(dc.GetBkColor());
    dc.FillRect(&band, brush ? brush : &fallback);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(band.left + 2, 0, caption);
    if (oldFont)
        dc.SelectObject(oldFont);
}

// ---- Templates and data exchange ----

void RegisterButtonControls() {
    // Registration happens once per process; later calls do nothing.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterDialogControl(
        QStringLiteral("BUTTON"),
        [](const DialogItemTemplate& item, CWnd* parent,
           const CRect& rect) -> std::unique_ptr<CWnd> {
            // The type bits choose the class; only the remaining style bits reach Create.
            const DWORD type = item.style & BS_TYPEMASK;
            const DWORD style = item.style & ~BS_TYPEMASK;
            if (type == BS_GROUPBOX) {
                auto box = std::make_unique<CSkinGroupBox>();
                if (!box->Create(item.text, style, rect, parent, item.id))
                    return nullptr;
                return box;
            }
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                type == BS_AUTORADIOBUTTON) {
                const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
                auto button = std::make_unique<CSkinCheckButton>(
                    radio ? CSkinCheckButton::kRadioButton : CSkinCheckButton::kCheckBox);
                if (!button->Create(item.text, style, rect, parent, item.id))
                    return nullptr;
                return button;
            }
            // Every other type, push buttons included, becomes a skinned push button.
            auto push = std::make_unique<CSkinButton>();
            if (!push->Create(item.text, style, rect, parent, item.id))
                return nullptr;
            return push;
        });
}

void DDX_Check(CDataExchange* dx, UINT id, int& value) {
    auto* button =
        dx && dx->m_pDlgWnd ? dynamic_cast<CSkinCheckButton*>(dx->m_pDlgWnd->GetDlgItem(id))
                            : nullptr;
    // A missing control, or one that is not a check button, marks the exchange failed and leaves
    // value untouched.
    if (!button) {
        if (dx)
            dx->m_failed = true;
        return;
    }
    if (dx->m_bSaveAndValidate)
        value = button->GetCheck();
    else
        button->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, UINT firstId, int& value) {
    auto* first =
        dx && dx->m_pDlgWnd ? dynamic_cast<CSkinCheckButton*>(dx->m_pDlgWnd->GetDlgItem(firstId))
                            : nullptr;
    // The first ID must be a radio; its group gives the members in ID order.
    if (!first || first->GetKind() != CSkinCheckButton::kRadioButton) {
        if (dx)
            dx->m_failed = true;
        return;
    }
    const std::vector<CSkinCheckButton*> members = first->GroupMembers();
    if (dx->m_bSaveAndValidate) {
        // -1 when none is checked; if several are checked, the last one's index wins.
        value = -1;
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i]->GetCheck())
                value = int(i);
    } else {
        for (size_t i = 0; i < members.size(); ++i)
            members[i]->SetCheck(int(i) == value);
    }
}
