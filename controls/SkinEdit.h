#pragma once
// The single-line (or, with ES_MULTILINE, multi-line) text box of the program's dialogs and
// panels: a 2-pixel border in the style's edit border colour, the style's body colour behind
// the text, a 16-pixel font made from the parent's, and an optional digits-only mode.
//
// Use: create it as a child with its control ID (Create or CreateEx; the border is added),
// then SetDigitsOnly, LimitText (bytes in the file encoding; a cut never splits a character)
// and SetWindowText as needed. Every change the user makes (typed characters, deletions,
// pasting, input-method commits) sends the owner WM_COMMAND (control ID, EN_CHANGE) with the
// edit as lParam; an input cut short by the limit also sends EN_MAXTEXT. Multi-line text comes
// and goes with "\r\n" line breaks.
#include "platform/Window.h"

#include <memory>

class QWidget;

// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

// Edit notifications besides EN_CHANGE.
constexpr unsigned EN_SETFOCUS = 0x0100;
constexpr unsigned EN_KILLFOCUS = 0x0200;
constexpr unsigned EN_MAXTEXT = 0x0501;

class CSkinEdit : public CWnd {
public:
    CSkinEdit();
    ~CSkinEdit() override;

    BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  const QString& text = QString()) override;

    void SetDigitsOnly(BOOL digitsOnly) { m_bDigitsOnly = digitsOnly; }
    BOOL GetDigitsOnly() const { return m_bDigitsOnly; }
    // Byte limit of the text in the file encoding; 0 removes it. Texts set by the program are
    // not cut.
    void LimitText(int bytes = 0) { m_nLimit = bytes < 0 ? 0 : bytes; }
    void SetLimitText(int bytes) { LimitText(bytes); }
    int GetLimitText() const { return m_nLimit; }

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    // Character positions; -1 as end means the end of the text.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Replaces the selection as typing would (limits and digits apply), without notifying.
    void ReplaceSel(const QString& text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);

    // The editor inside (for focus chains and tests).
    QWidget* GetEditor() const;

    BOOL PreTranslateMessage(MSG* msg) override;

    // What the editor inside calls; not for owners.
    QString FitTyped(const QString& typed, BOOL* cut = nullptr) const;
    void UserChanged();
    void InputCut();

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnRButtonDown(UINT flags, CPoint point) override {}

private:
    void ApplyColors();
    void PlaceEditor();
    void InsertTyped(const QString& text, BOOL notify);

    struct Editor;
    std::unique_ptr<Editor> m_editor;
    CFont m_font;
    BOOL m_bDigitsOnly = 0;
    int m_nLimit = 0;
    BOOL m_bSettingText = FALSE;
    COLORREF m_crApplied = 0xFFFFFFFF;
};
