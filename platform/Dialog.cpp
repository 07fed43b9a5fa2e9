/*
 * Builds dialogs from templates. A replaceable template source supplies a DialogTemplate by id,
 * and dialog units become pixels through base units measured from the template's font. Each item
 * is created by a factory registered for its window class. CDialog::Build creates the window
 * hidden and centred over its owner or the screen, creates the controls, sends WM_INITDIALOG and
 * then shows the window. DoModal runs a nested event loop until EndDialog or the destructor exits
 * it, then destroys the window and the controls it owns; OnOK first saves control values through
 * UpdateData and the DDX_Text helpers.
 */
#include "platform/Dialog.h"

#include "platform/FontFace.h"
#include "platform/Static.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

// Created on first use; while the source is empty, LoadDialogTemplate returns false, so
// SetDialogTemplateSource must be called before any template id can load.
DialogTemplateSource& TemplateSource() {
    static auto* source = new DialogTemplateSource();
    return *source;
}

// Keys are upper-cased here and in RegisterDialogControl and CreateTemplateControl, so window
// class names match regardless of case; STATIC is available from the start.
QHash<QString, DialogControlFactory>& Factories() {
    static auto* factories = [] {
        auto* f = new QHash<QString, DialogControlFactory>();
        f->insert(QStringLiteral("STATIC"),
                  [](const DialogItemTemplate& item, CWnd* parent,
                     const CRect& rect) -> std::unique_ptr<CWnd> {
                      auto label = std::make_unique<CStatic>();
                      // WS_CHILD is forced because every template item is a child of the dialog;
                      // returning null here makes Build destroy the whole dialog.
                      if (!label->Create(item.text, item.style | WS_CHILD, rect, parent, item.id))
                          return nullptr;
                      return label;
                  });
        return f;
    }();
    return *factories;
}

CWnd* g_mainWnd = nullptr;

} // namespace

void SetDialogTemplateSource(DialogTemplateSource source) {
    TemplateSource() = std::move(source);
}

bool LoadDialogTemplate(UINT id, DialogTemplate* out) {
    return out && TemplateSource() && TemplateSource()(id, out);
}

void RegisterDialogControl(const QString& windowClass, DialogControlFactory factory) {
    // Registering a class name again replaces its earlier factory.
    Factories().insert(windowClass.toUpper(), std::move(factory));
}

// Rounds half away from zero using a 64-bit product, and returns -1 for a zero denominator.
// MulDiv(7, 3, 2): product 21, half 1, (21 + 1) / 2 = 11; MulDiv(-7, 3, 2) gives -11.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    long long result =
        (product >= 0) == (denominator > 0)
            ? (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator))
            : -((std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator)));
    return int(result);
}

CSize DialogBaseUnits(const QFont& font) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics fm(font);
    // Takes the average width of the 52 letters, rounded to nearest: a total advance of 364 gives
    // 364 / 26 = 14, then (14 + 1) / 2 = 7.
    const int width = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    return CSize(width, fm.ascent() + fm.descent());
}

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height; with base 7x15, left 10 becomes MulDiv(10, 7, 4) = 18 and top 8 becomes 15.
CRect MapDialogRect(const CRect& du, const CSize& base) {
    return CRect(MulDiv(du.left, base.cx, 4), MulDiv(du.top, base.cy, 8),
                 MulDiv(du.right, base.cx, 4), MulDiv(du.bottom, base.cy, 8));
}

CSize TemplateBaseUnits(const DialogTemplate& t) {
    const LOGFONT lf = DialogFontDescription(t);
    const QFont font = CFont::MakeQFont(lf);
    CSize base = DialogBaseUnits(font);
    // The Chinese faces' line was their character size; a family standing in for one may carry
    // more room, which would stretch every dialog.
    if (CellHeightIsCharacterSize(t.faceName))
        base.cy = std::min<int>(base.cy, font.pixelSize());
    return base;
}

LOGFONT DialogFontDescription(const DialogTemplate& t) {
    LOGFONT lf;
    // A zero point size falls back to 9 points; at 96 pixels per inch, MulDiv(9, 96, 72) = 12,
    // stored negative.
    lf.lfHeight = -MulDiv(t.pointSize > 0 ? t.pointSize : 9, 96, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfFaceName = t.faceName;
    return lf;
}

void DDX_Text(CDataExchange* dx, UINT id, QString& value) {
    // A missing dialog or control marks the exchange as failed and leaves the value untouched.
    CWnd* control = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control) {
        if (dx)
            dx->m_failed = true;
        return;
    }
    if (dx->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        control->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, UINT id, int& value) {
    // Loading shows the number in decimal. Saving parses the trimmed text, and text that is not a
    // number fails the exchange and keeps the old value.
    QString text = QString::number(value);
    DDX_Text(dx, id, text);
    if (dx && dx->m_bSaveAndValidate && !dx->m_failed) {
        bool ok = false;
        const int parsed = text.trimmed().toInt(&ok);
        if (ok)
            value = parsed;
        else
            dx->m_failed = true;
    }
}

CWnd* AfxGetMainWnd() {
    return CWnd::FromLParam(reinterpret_cast<LPARAM>(g_mainWnd));
}
void AfxSetMainWnd(CWnd* wnd) {
    g_mainWnd = wnd;
}

// ---- CDialog ----

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {
    SetBackgroundColor(RGB(240, 240, 240));
}

CDialog::~CDialog() {
    // Exits a modal loop still running so that DoModal's exec returns before the dialog goes away.
    if (m_loop)
        m_loop->exit(IDCANCEL);
    DestroyWindow();
}

void CDialog::SetTemplate(const DialogTemplate& t) {
    m_template = t;
    m_haveTemplate = true;
}

BOOL CDialog::Build(CWnd* parent, DWORD extraStyle, bool modal) {
    if (IsWindow())
        return FALSE;
    if (!m_haveTemplate) {
        if (!LoadDialogTemplate(m_templateId, &m_template))
            return FALSE;
        m_haveTemplate = true;
    }
    const LOGFONT lf = DialogFontDescription(m_template);
    // Recreated on each build because SetTemplate may have replaced the template since the last
    // build.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    m_baseUnits = TemplateBaseUnits(m_template);

    const CRect px = ::MapDialogRect(m_template.rect, m_baseUnits);
    // WS_VISIBLE is stripped so the window stays hidden until its controls exist and WM_INITDIALOG
    // has run.
    DWORD style = (m_template.style | extraStyle) & ~WS_VISIBLE;
    const bool child = (style & WS_CHILD) != 0;
    if (child)
        style &= ~WS_POPUP;
    // The template's frame styles add the standard frame: one pixel for a border.
    const int frame = (style & WS_BORDER) && (style & WS_CAPTION) != WS_CAPTION ? 2 : 0;
    CRect rect(0, 0, px.Width() + frame, px.Height() + frame);
    if (!child) {
        CRect over;
        // Centres over the owner's window rectangle, or else over the primary screen's available
        // area, or else over 1024x768. A 202x102 dialog on 1024x768 is offset to (411, 333).
        CWnd* owner = parent ? parent->GetTopLevelParent() : AfxGetMainWnd();
        if (owner && owner->IsWindow() && owner != this) {
            owner->GetWindowRect(&over);
        } else {
            const QScreen* screen = QGuiApplication::primaryScreen();
            over = CRect(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
        }
        rect.OffsetRect(over.left + (over.Width() - rect.Width()) / 2,
                        over.top + (over.Height() - rect.Height()) / 2);
        // A popup's parent becomes its owner, never the dialog itself.
        parent = owner && owner != this ? owner : nullptr;
    } else {
        rect.OffsetRect(px.left, px.top);
    }
    // Reset before creation so that an EndDialog from an earlier run does not end this one.
    m_ended = false;
    m_result = -1;
    if (!CreateEx(0, style, rect, parent, child ? m_templateId : 0, m_template.caption))
        return FALSE;
    SetFont(&m_font, FALSE);
    if (modal)
        GetSafeHwnd()->setWindowModality(Qt::ApplicationModal);
    for (const DialogItemTemplate& item : m_template.items) {
        const CRect itemRect = ::MapDialogRect(
            CRect(item.rect.left, item.rect.top, item.rect.right, item.rect.bottom), m_baseUnits);
        CWnd* control = CreateTemplateControl(item, itemRect);
        if (!control) {
            DestroyWindow();
            return FALSE;
        }
        control->SetFont(&m_font, FALSE);
    }
    SendMessage(WM_INITDIALOG);
    // The WM_INITDIALOG handler may have ended or destroyed the dialog; a modal dialog is shown
    // even without WS_VISIBLE.
    if (IsWindow() && !m_ended && ((m_template.style | extraStyle) & WS_VISIBLE || modal))
        ShowWindow(SW_SHOW);
    return IsWindow();
}

CWnd* CDialog::CreateTemplateControl(const DialogItemTemplate& item, const CRect& rect) {
    // An unregistered class gives null, which fails Build.
    const auto it = Factories().constFind(item.windowClass.toUpper());
    if (it == Factories().cend())
        return nullptr;
    std::unique_ptr<CWnd> control = (*it)(item, this, rect);
    if (!control)
        return nullptr;
    // The dialog keeps ownership; DoModal clears the list after destroying the window.
    m_ownedControls.push_back(std::move(control));
    return m_ownedControls.back().get();
}

BOOL CDialog::CreateFromTemplate(CWnd* parent, DWORD extraStyle) {
    return Build(parent, extraStyle, false);
}

int CDialog::DoModal() {
    if (!Build(m_pParentWnd, 0, true))
        return -1;
    // The loop is skipped when the dialog already ended during WM_INITDIALOG.
    if (!m_ended) {
        SetForegroundWindow();
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    const int result = m_result;
    DestroyWindow();
    m_ownedControls.clear();
    return result;
}

void CDialog::EndDialog(int result) {
    // Only hides the window: a modeless dialog stays created, and DoModal destroys its window
    // after the loop returns.
    m_result = result;
    m_ended = true;
    if (QWidget* w = GetSafeHwnd())
        w->hide();
    if (m_loop)
        m_loop->exit(result);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return !dx.m_failed;
}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    OnCancel();
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Base handlers run first; only notification code 0 is mapped to OnOK or OnCancel.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != 0)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN || (msg->wParam != VK_ESCAPE && msg->wParam != VK_RETURN))
        return FALSE;
    // The focused control may keep the key (a multi-line edit keeps Enter).
    CWnd* focus = GetFocus();
    // A control answering DLGC_WANTALLKEYS keeps Escape and Enter.
    if (focus && focus != this && (focus->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS))
        return FALSE;
    // Routed as a command, so OnCommand and any overrides of OnOK or OnCancel handle the key.
    SendMessage(WM_COMMAND, MAKEWPARAM(msg->wParam == VK_ESCAPE ? IDCANCEL : IDOK, 0), 0);
    return TRUE;
}

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
    CRect rc;
    GetClientRect(&rc);
    // Uses the CTLCOLOR_DLG brush if the parent gives one, otherwise the default erase.
    CBrush* brush = GetParentCtlColor(dc, CTLCOLOR_DLG);
    if (brush) {
        dc->FillRect(&rc, brush);
        return TRUE;
    }
    return CWnd::OnEraseBkgnd(dc);
}

void CDialog::MapDialogRect(RECT* rc) const {
    // Uses the base units of the last Build; a null pointer is ignored.
    if (rc)
        *rc = ::MapDialogRect(CRect(*rc), m_baseUnits);
}

CRect CDialog::GetTemplateItemRect(UINT id) const {
    for (const DialogItemTemplate& item : m_template.items)
        if (item.id == id)
            return ::MapDialogRect(item.rect, m_baseUnits);
    // An id not found in the template gives an empty rectangle.
    return CRect();
}
