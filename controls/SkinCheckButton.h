#pragma once
// Check boxes, radio buttons and group boxes of the program's dialogs and pages, drawn in the
// style's edit colours with their labels in the colours the parent gives (OnCtlColor).
//
// Use: dialog templates name them as class BUTTON with BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON or
// BS_GROUPBOX (RegisterButtonControls makes the factory); code may also Create them. A click or
// Space on a check box toggles it; on a radio button it checks it and clears the other radio
// buttons of its group. Either way the owner gets WM_COMMAND (control ID, BN_CLICKED). A radio
// group is a run of radio buttons with consecutive control IDs, starting at one with WS_GROUP
// (or the lowest ID of the run) and ending before the next one with WS_GROUP; the arrow keys
// move through it. DDX_Check and DDX_Radio exchange their states with members.
#include "platform/Dialog.h"

#include <memory>
#include <vector>

class QObject;

// Button styles.
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;

// Button messages.
constexpr unsigned BM_GETCHECK = 0x00F0;
constexpr unsigned BM_SETCHECK = 0x00F1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

class CSkinCheckButton : public CWnd {
public:
    enum Kind { kCheckBox, kRadioButton };
    // Side of the box or circle, and the gap to the label.
    static constexpr int kMarkSize = 13;
    static constexpr int kLabelGap = 5;

    explicit CSkinCheckButton(Kind kind);
    ~CSkinCheckButton() override;

    using CWnd::Create;
    BOOL Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    Kind GetKind() const { return m_kind; }
    int GetCheck() const { return m_nCheck; }
    // Repaints; notifies nobody.
    void SetCheck(int check);
    // The radio buttons of this button's group, in ID order (itself for a check box).
    std::vector<CSkinCheckButton*> GroupMembers() const;
    // Where the box or circle is drawn, in client coordinates.
    CRect MarkRect() const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd*) override { Invalidate(); }
    void OnKillFocus(CWnd*) override { Invalidate(); }
    UINT OnGetDlgCode() override;

private:
    class Watcher;
    LRESULT OnGetCheckMessage(WPARAM, LPARAM);
    LRESULT OnSetCheckMessage(WPARAM, LPARAM);
    // What a click does: toggle, or check this radio button and clear the rest of the group.
    void Activate();
    void MoveInGroup(int step);
    void DrawMark(CDC* dc, const CRect& mark);

    Kind m_kind;
    int m_nCheck = BST_UNCHECKED;
    BOOL m_bPressed = FALSE;
    std::unique_ptr<QObject> m_watcher;
};

// A frame with a caption at its top left; the mouse passes through it.
class CSkinGroupBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The height of the caption band (the frame's top line runs through its middle).
    int CaptionHeight();

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint) override { return HTTRANSPARENT; }
};

// Makes the templates' BUTTON class build these controls (and CSkinButton for push buttons).
// Safe to call more than once.
void RegisterButtonControls();

// Check box state <-> int (1 checked, 0 not).
void DDX_Check(CDataExchange* dx, UINT id, int& value);
// Radio group starting at firstId <-> the index of the checked button (-1 none).
void DDX_Radio(CDataExchange* dx, UINT firstId, int& value);
