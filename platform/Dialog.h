#pragma once
// Dialogs built from templates sized in dialog units, and the modal loop.
//
// Dialog units convert with the dialog font's base units: x * avgCharWidth / 4 and
// y * charHeight / 8 (rounded), where avgCharWidth comes from the width of the 52 Latin letters
// and charHeight is the font's height.
//
// Controls of a template are made by factories registered per window class ("STATIC" is
// built in; the skinned controls register theirs). A dialog may make a control itself by
// overriding CreateTemplateControl, for instance to place a member object at the template's
// position.
#include "platform/Window.h"

#include <QEventLoop>
#include <functional>
#include <memory>
#include <vector>

struct DialogItemTemplate {
    QString windowClass; // "STATIC", "BUTTON", "EDIT", ... or a registered name
    UINT id = 0;
    QString text;
    CRect rect; // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    CRect rect; // dialog units; its size is the window's (the frame of the style included)
    DWORD style = WS_POPUP | WS_BORDER;
    QString caption;
    QString faceName;  // the dialog font; empty means the default interface font
    int pointSize = 9; // at 96 pixels per inch
    std::vector<DialogItemTemplate> items;
};

// Where templates come from (the resources); returns false for an unknown identifier.
using DialogTemplateSource = std::function<bool(UINT id, DialogTemplate* out)>;
void SetDialogTemplateSource(DialogTemplateSource source);
bool LoadDialogTemplate(UINT id, DialogTemplate* out);

// Makes the window of a template item at `rect` (pixels, parent client coordinates).
using DialogControlFactory = std::function<std::unique_ptr<CWnd>(const DialogItemTemplate& item,
                                                                 CWnd* parent, const CRect& rect)>;
void RegisterDialogControl(const QString& windowClass, DialogControlFactory factory);

int MulDiv(int number, int numerator, int denominator); // rounded, as the system's
// The base units of a font: (average character width, character height).
CSize DialogBaseUnits(const QFont& font);
CRect MapDialogRect(const CRect& dialogUnits, const CSize& baseUnits);
LOGFONT DialogFontDescription(const DialogTemplate& t);
// The base units of a template's font, as its dialog lays itself out with them.
CSize TemplateBaseUnits(const DialogTemplate& t);

class CDataExchange {
public:
    CDataExchange(class CDialog* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
    class CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_failed = false;
};
void DDX_Text(CDataExchange* dx, UINT id, QString& value);
void DDX_Text(CDataExchange* dx, UINT id, int& value);

constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // A template given directly instead of by identifier.
    void SetTemplate(const DialogTemplate& t);

    // Runs the dialog until EndDialog; returns its result, or -1 when it could not be made.
    virtual int DoModal();
    // Makes the dialog window without a modal loop (bars and pages); WS_CHILD in `extraStyle`
    // makes it a child of `parent` at (0, 0).
    BOOL CreateFromTemplate(CWnd* parent, DWORD extraStyle = 0);
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }

    BOOL UpdateData(BOOL save = TRUE);
    CFont* GetDialogFont() { return &m_font; }
    CSize GetBaseUnits() const { return m_baseUnits; }
    void MapDialogRect(RECT* rc) const;
    // The pixel rectangle of a template item in client coordinates; empty when there is none.
    CRect GetTemplateItemRect(UINT id) const;
    const DialogTemplate& Template() const { return m_template; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Exchanges the members into the controls (UpdateData(FALSE)); overrides call it.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx) {}
    // Makes one control of the template; the default asks the registered factory. Returns the
    // window, or null when none could be made.
    virtual CWnd* CreateTemplateControl(const DialogItemTemplate& item, const CRect& rect);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_templateId;
    CWnd* m_pParentWnd;

private:
    BOOL Build(CWnd* parent, DWORD extraStyle, bool modal);

    DialogTemplate m_template;
    bool m_haveTemplate = false;
    CFont m_font;
    CSize m_baseUnits;
    std::vector<std::unique_ptr<CWnd>> m_ownedControls;
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_result = -1;
};

// The application's main window, which dialogs without a parent belong to.
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);
