#pragma once
// The photo search: a text (up to 30 bytes; empty lists every photo) and the scope, all albums
// or the current album. OK runs the search in the document; the caller then shows the results.
#include "controls/SkinDialog.h"
#include "controls/SkinEdit.h"

class CVelloraDoc;

class CSearchDialog : public CSkinDialog {
public:
    static constexpr UINT kTemplateId = 60;
    static constexpr UINT kLabelId = 810;
    static constexpr UINT kTextId = 811;
    static constexpr UINT kAllAlbumsId = 812;
    static constexpr UINT kCurrentAlbumId = 813;
    static constexpr int kTextBytes = 30;

    explicit CSearchDialog(CVelloraDoc* doc, CWnd* parent = nullptr);

    CSkinEdit& TextBox() { return m_editText; }
    // 1 all albums, 0 the current album: what the last OK searched.
    int GetScope() const { return m_nScope; }

protected:
    BOOL OnInitDialog() override;
    void OnDialogOK() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    CVelloraDoc* m_pDoc;
    CSkinEdit m_editText;
    int m_nScopeChoice = 0; // radio index: 0 all albums, 1 the current album
    int m_nScope = 1;
};
