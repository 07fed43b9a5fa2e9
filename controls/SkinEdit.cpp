/*
 * Hosts either a Qt single-line editor or a plain-text editor inside a window, picked once in
 * OnCreate from ES_MULTILINE, and paints the host's frame and body in the current style's edit
 * colours. Typing flows from the inner editor's Fit hook through FitTyped, which applies the
 * digits-only flag and the byte limit to the text that will remain. Edits come back through
 * UserChanged and InputCut, which send the owner EN_CHANGE and EN_MAXTEXT. m_bSettingText is
 * raised around changes the program makes, so those never reach the owner as EN_CHANGE. Each
 * accessor tries the line editor first, then the text editor.
 */
#include "controls/SkinEdit.h"

#include "controls/EditText.h"
#include "controls/FittedInput.h"
#include "controls/SkinHost.h"
#include "style/Style.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Either editor fitted by the edit's rules.
template <class Input> class OwnedInput : public Input {
public:
    OwnedInput(CSkinEdit* owner, QWidget* parent) : Input(parent), m_owner(owner) {}

protected:
    // Only adapts the flag type; the fitting rules live in CSkinEdit::FitTyped, which sees the
    // editor's current text and selection.
    QString Fit(const QString& typed, bool* cut) const override {
        BOOL cutShort = FALSE;
        const QString text = m_owner->FitTyped(typed, &cutShort);
        *cut = cutShort;
        return text;
    }
    // Lets the edit turn an input cut short by the limit into EN_MAXTEXT for its owner.
    void InputCut() override { m_owner->InputCut(); }

    // Not owned here; OnCreate makes each editor a child of the host widget.
    CSkinEdit* m_owner;
};

// Single-line editor without its own frame, since OnNcPaint draws the border. Qt emits textEdited
// only for user edits, not for setText, so program-set text never reports EN_CHANGE from here.
class SkinLineEdit : public OwnedInput<FittedLineInput> {
public:
    SkinLineEdit(CSkinEdit* owner, QWidget* parent) : OwnedInput(owner, parent) {
        setFrame(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptDrops(false);
        connect(this, &QLineEdit::textEdited, this, [this] { m_owner->UserChanged(); });
    }
};

// Multi-line editor without its own frame. textChanged fires for program changes too, which is why
// every setPlainText call is wrapped in m_bSettingText. Tab moves focus instead of inserting, and
// both scroll bars start off; OnCreate turns the vertical one on for WS_VSCROLL.
class SkinTextEdit : public OwnedInput<FittedTextInput> {
public:
    SkinTextEdit(CSkinEdit* owner, QWidget* parent) : OwnedInput(owner, parent) {
        setFrameShape(QFrame::NoFrame);
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptDrops(false);
        setTabChangesFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        document()->setDocumentMargin(2);
        // With the document's own margin the text keeps 5 pixels from either edge.
        setViewportMargins(3, 0, 3, 0);
        viewport()->setAutoFillBackground(false);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { m_owner->UserChanged(); });
    }
};

} // namespace

// OnCreate sets exactly one of the two pointers. QPointer becomes null if Qt deletes the widget,
// so the checks below see null instead of a dangling pointer. Before creation Widget returns null.
struct CSkinEdit::Editor {
    QPointer<SkinLineEdit> line;
    QPointer<SkinTextEdit> text;
    QWidget* Widget() const {
        if (line)
            return line.data();
        return text.data();
    }
};

CSkinEdit::CSkinEdit() : m_editor(std::make_unique<Editor>()) {}

// DestroyWindow runs here, while m_editor and m_font are still alive.
CSkinEdit::~CSkinEdit() {
    DestroyWindow();
}

BOOL CSkinEdit::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         const QString& text) {
    // WS_BORDER is added whatever style the caller passes.
    return CWnd::CreateEx(exStyle, style | WS_BORDER, rect, parent, id, text);
}

int CSkinEdit::OnCreate(CREATESTRUCT* cs) {
    LOGFONT lf;
    CFont* parentFont = GetParent() ? GetParent()->GetFont() : GetFont();
    if (parentFont)
        parentFont->GetLogFont(&lf);
    // Only the height is overridden; face, weight and the rest come from the copied font.
    lf.lfHeight = 16;
    m_font.CreateFontIndirect(&lf);
    SetFont(&m_font, FALSE);

    QWidget* host = GetSafeHwnd();
    const DWORD style = cs->style;
    QWidget* editor = nullptr;
    if (style & ES_MULTILINE) {
        auto* te = new SkinTextEdit(this, host);
        if (style & WS_VSCROLL)
            te->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        te->setReadOnly(style & ES_READONLY);
        // Keeps the initial text from being reported as EN_CHANGE, because setPlainText emits
        // textChanged.
        m_bSettingText = TRUE;
        te->setPlainText(EditText::ToShownLineBreaks(cs->name));
        m_bSettingText = FALSE;
        m_editor->text = te;
        editor = te;
    } else {
        auto* le = new SkinLineEdit(this, host);
        // With the editor's own 2-pixel margin the text keeps 5 pixels from either edge.
        le->setTextMargins(3, 0, 3, 0);
        if (style & ES_CENTER)
            le->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (style & ES_RIGHT)
            le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (style & ES_PASSWORD)
            le->setEchoMode(QLineEdit::Password);
        le->setReadOnly(style & ES_READONLY);
        // No m_bSettingText guard is needed here, because setText does not emit textEdited.
        le->setText(cs->name);
        m_editor->line = le;
        editor = le;
    }
    editor->setFont(m_font.ToQFont());
    editor->setAutoFillBackground(false);
    // Input methods are turned off for password fields.
    editor->setAttribute(Qt::WA_InputMethodEnabled, !(style & ES_PASSWORD));
    // Focus given to the host lands in the editor; OnDestroy removes the proxy again.
    host->setFocusProxy(editor);
    if (style & WS_TABSTOP)
        editor->setFocusPolicy(Qt::StrongFocus);
    // Colours and geometry are set before show, so the first paint already uses the style and the
    // client area.
    ApplyColors();
    PlaceEditor();
    editor->show();
    return 0;
}

void CSkinEdit::OnDestroy() {
    if (QWidget* host = GetSafeHwnd())
        host->setFocusProxy(nullptr);
    m_font.DeleteObject();
}

void CSkinEdit::OnSize(UINT, int, int) {
    PlaceEditor();
}

// The editor covers exactly the client rectangle, in window coordinates, so the frame reserved by
// OnNcCalcSize stays visible around it. This runs on creation and on every resize.
void CSkinEdit::PlaceEditor() {
    QWidget* editor = GetEditor();
    if (editor)
        editor->setGeometry(GetClientRectInWindow().ToQRect());
}

QWidget* CSkinEdit::GetEditor() const {
    return m_editor->Widget();
}

// m_crApplied remembers the colour last applied, so the paint handlers that call this only rebuild
// the palette when the style's edit text colour changes. Base and Window are transparent, so the
// body colour painted by OnEraseBkgnd and OnNcPaint shows through. Disabled text is the same
// colour at alpha 130 of 255.
void CSkinEdit::ApplyColors() {
    CStyle* style = SkinStyle();
    QWidget* editor = GetEditor();
    if (!style || !editor || m_crApplied == style->m_crEditText)
        return;
    m_crApplied = style->m_crEditText;
    QPalette pal = editor->palette();
    const QColor text = QColor::fromRgb(ToQRgb(style->m_crEditText));
    for (auto group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Text, text);
    QColor faded = text;
    faded.setAlpha(130);
    pal.setColor(QPalette::Disabled, QPalette::Text, faded);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    editor->setPalette(pal);
    // The plain-text editor paints through its viewport, which needs the palette as well.
    if (m_editor->text)
        m_editor->text->viewport()->setPalette(pal);
}

void CSkinEdit::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    CRect r(params->rgrc[0]);
    // Reserves 2 pixels left and top and 3 right and bottom: a 100 by 24 window gets a 95 by 19
    // client area.
    r.DeflateRect(2, 2, 3, 3);
    params->rgrc[0] = r;
}

void CSkinEdit::OnNcPaint() {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    // Style changes are picked up at paint time, so the colours are refreshed here too.
    ApplyColors();
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    // What the outline leaves of the frame shows the body.
    const CRect client = GetClientRectInWindow();
    CRgn frame, inner;
    frame.CreateRectRgn(0, 0, w, h);
    inner.CreateRectRgnIndirect(&client);
    frame.CombineRgn(&frame, &inner, RGN_DIFF);
    CBrush body(style->m_crEditBody);
    dc.FillRgn(&frame, &body);
    CPen pen(PS_SOLID, 2, style->m_crEditBorder);
    CPen* old = dc.SelectObject(&pen);
    // With a 2-pixel pen the line runs along x 1 to w-2 and y 0 to h-2, so the stroke fills the
    // outermost pixels of the frame.
    const POINT outline[] = {{1, 0}, {w - 2, 0}, {w - 2, h - 2}, {1, h - 2}, {1, 0}};
    dc.Polyline(outline, 5);
    dc.SelectObject(old);
}

BOOL CSkinEdit::OnEraseBkgnd(CDC* dc) {
    CStyle* style = SkinStyle();
    if (!style)
        return CWnd::OnEraseBkgnd(dc);
    ApplyColors();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, style->m_crEditBody);
    return TRUE;
}

// Builds the text that will remain once the insertion replaces the selection, then lets
// EditText::FitInsertion trim the typed text against it. The cut flag comes from fitting a second
// time with limit 0: only a shorter limited result counts, so characters dropped by the digit
// filter alone do not count as cut. With one byte per character, a limit of 5, kept "abc" and
// typed "defg", the fitted text is "de" against "defg", so cut is set.
QString CSkinEdit::FitTyped(const QString& typed, BOOL* cut) const {
    QString kept;
    if (m_editor->line) {
        const SkinLineEdit* le = m_editor->line;
        const QString all = le->text();
        if (le->hasSelectedText()) {
            const int start = le->selectionStart();
            kept = all.left(start) + all.mid(start + le->selectedText().size());
        } else {
            kept = all;
        }
    } else if (m_editor->text) {
        const QTextCursor cursor = m_editor->text->textCursor();
        const QString all = m_editor->text->toPlainText();
        const int start = cursor.selectionStart(), end = cursor.selectionEnd();
        kept = all.left(start) + all.mid(end);
    }
    const bool multi = m_editor->text != nullptr;
    const QString fitted = EditText::FitInsertion(typed, kept, m_bDigitsOnly, multi, m_nLimit);
    if (cut) {
        const QString unlimited = EditText::FitInsertion(typed, kept, m_bDigitsOnly, multi, 0);
        *cut = fitted.size() < unlimited.size();
    }
    return fitted;
}

void CSkinEdit::UserChanged() {
    // Program-driven changes arrive with the flag raised and are not reported.
    if (m_bSettingText)
        return;
    NotifyOwner(EN_CHANGE);
}

void CSkinEdit::InputCut() {
    NotifyOwner(EN_MAXTEXT);
}

// notify FALSE raises m_bSettingText for the insertion. The earlier value is restored afterwards
// rather than cleared, so a call made during another program change keeps that change silent.
void CSkinEdit::InsertTyped(const QString& text, BOOL notify) {
    const bool before = m_bSettingText;
    m_bSettingText = !notify;
    if (m_editor->line)
        m_editor->line->InsertFitted(text);
    else if (m_editor->text)
        m_editor->text->InsertFitted(text);
    m_bSettingText = before;
}

void CSkinEdit::OnChar(UINT ch, UINT, UINT) {
    // Backspace deletes directly and skips fitting, since removing text cannot break the limit.
    if (ch == VK_BACK) {
        if (m_editor->line)
            m_editor->line->backspace();
        else if (m_editor->text)
            m_editor->text->textCursor().deletePreviousChar();
        return;
    }
    // Non-digits are dropped here before fitting, so they never reach the editor.
    if (m_bDigitsOnly && !EditText::IsDigit(QChar(char16_t(ch))))
        return;
    InsertTyped(QString(QChar(char16_t(ch))), true);
}

BOOL CSkinEdit::PreTranslateMessage(MSG* msg) {
    // A box that takes Return keeps it from the dialog's default button.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_editor->text &&
        (GetStyle() & ES_WANTRETURN) && !m_editor->text->isReadOnly()) {
        // Goes through InsertFitted, so the byte limit applies; returning TRUE stops further
        // dispatch of the key.
        m_editor->text->InsertFitted(QStringLiteral("\n"));
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// The host's text is kept in step, and the editor receives the text directly without FitTyped, so
// neither the limit nor the digit filter applies. The flag suppresses EN_CHANGE.
void CSkinEdit::SetWindowText(const QString& text) {
    CWnd::SetWindowText(text);
    m_bSettingText = TRUE;
    if (m_editor->line)
        m_editor->line->setText(text);
    else if (m_editor->text)
        m_editor->text->setPlainText(EditText::ToShownLineBreaks(text));
    m_bSettingText = FALSE;
}

QString CSkinEdit::GetWindowText() const {
    if (m_editor->line)
        return m_editor->line->text();
    if (m_editor->text)
        return EditText::ToStoredLineBreaks(m_editor->text->toPlainText());
    // Before OnCreate there is no editor, so the host's own text is returned.
    return CWnd::GetWindowText();
}

// An end of -1 or past the text means the end, and start is clamped into the text: with "hello",
// SetSel(2, -1) selects positions 2 to 5.
void CSkinEdit::SetSel(int start, int end, BOOL) {
    if (m_editor->line) {
        const int length = int(m_editor->line->text().size());
        if (end < 0 || end > length)
            end = length;
        start = std::clamp(start, 0, length);
        m_editor->line->setSelection(start, end - start);
    } else if (m_editor->text) {
        QTextCursor cursor = m_editor->text->textCursor();
        const int length = int(m_editor->text->toPlainText().size());
        if (end < 0 || end > length)
            end = length;
        start = std::clamp(start, 0, length);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_editor->text->setTextCursor(cursor);
    }
}

void CSkinEdit::GetSel(int& start, int& end) const {
    // Without a selection, both positions report the cursor.
    start = end = 0;
    if (m_editor->line) {
        if (m_editor->line->hasSelectedText()) {
            start = m_editor->line->selectionStart();
            end = m_editor->line->selectionEnd();
        } else {
            start = end = m_editor->line->cursorPosition();
        }
    } else if (m_editor->text) {
        const QTextCursor cursor = m_editor->text->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

void CSkinEdit::ReplaceSel(const QString& text, BOOL) {
    // Goes through the same fitting as typing, but with notification off.
    InsertTyped(text, false);
}

// Returns FALSE only before creation, when there is no editor to change.
BOOL CSkinEdit::SetReadOnly(BOOL readOnly) {
    if (m_editor->line)
        m_editor->line->setReadOnly(readOnly);
    else if (m_editor->text)
        m_editor->text->setReadOnly(readOnly);
    else
        return FALSE;
    return TRUE;
}
