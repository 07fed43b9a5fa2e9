#pragma once
// The album dialog: creates an album (New) or changes the current one (Update). It edits the
// name, creator and description with a face and a colour each, shows the creation date, and
// picks the cover, the page background and the photo layout from pictures. OK checks the name
// (not empty, not another album's in any letter case) and stays open when it is refused.
#include "browse/AlbumFields.h"
#include "controls/ColorStatic.h"
#include "controls/ImageList.h"
#include "controls/SkinDialog.h"
#include "controls/SkinDropList.h"
#include "controls/SkinEdit.h"

#include <array>

class CAlbumDialog : public CSkinDialog {
public:
    static constexpr UINT kTemplateId = 55;
    enum Mode { kNew = 1, kUpdate = 2 };
    // Control identifiers.
    static constexpr UINT kNameLabel = 750, kNameFontLabel = 751, kNameFont = 752;
    static constexpr UINT kNameColor = 754, kNameEdit = 755;
    static constexpr UINT kCreatorLabel = 756, kCreatorFontLabel = 757, kCreatorFont = 758;
    static constexpr UINT kCreatorColor = 760, kCreatorEdit = 761;
    static constexpr UINT kCoverLabel = 762, kCover = 763, kPageLabel = 764, kPage = 765;
    static constexpr UINT kLayoutLabel = 766, kLayout = 767;
    static constexpr UINT kDescriptionLabel = 768, kDescriptionFontLabel = 769;
    static constexpr UINT kDescriptionFont = 770, kDescriptionColor = 772, kDescriptionEdit = 773;
    static constexpr UINT kDateText = 775;

    // Any mode other than kUpdate is kNew.
    explicit CAlbumDialog(int mode, CWnd* parent = nullptr);
    ~CAlbumDialog() override;

    int GetMode() const { return m_nMode; }
    // What the controls hold now.
    AlbumFields ReadFields();

    CSkinEdit& NameEdit() { return m_editName; }
    CSkinEdit& CreatorEdit() { return m_editCreator; }
    CSkinEdit& DescriptionEdit() { return m_editDescription; }
    CSkinDropList& CoverPicker() { return m_cmbCover; }
    CSkinDropList& PagePicker() { return m_cmbPage; }
    CSkinDropList& LayoutPicker() { return m_cmbLayout; }
    CSkinDropList& FontPicker(int which) { return *m_fontPickers[size_t(which)]; }
    CColorStatic& Swatch(int which) { return *m_swatches[size_t(which)]; }

protected:
    BOOL OnInitDialog() override;
    void OnDialogOK() override;
    CWnd* CreateTemplateControl(const DialogItemTemplate& item, const CRect& rect) override;

private:
    void PlaceControls();
    void FillPickers();
    void ShowFields(const AlbumFields& fields);
    void ChooseColor(int which);
    void OnNameColor() { ChooseColor(0); }
    void OnCreatorColor() { ChooseColor(1); }
    void OnDescriptionColor() { ChooseColor(2); }

    int m_nMode;
    int m_nYear = 0, m_nMonth = 1, m_nDay = 1;
    CSkinEdit m_editName, m_editCreator, m_editDescription;
    CSkinDropList m_cmbNameFont, m_cmbCreatorFont, m_cmbDescriptionFont;
    CColorStatic m_swatchName, m_swatchCreator, m_swatchDescription;
    CSkinDropList m_cmbCover, m_cmbPage, m_cmbLayout;
    CImageList m_imgCover, m_imgPage, m_imgLayout;
    std::array<CSkinDropList*, 3> m_fontPickers;
    std::array<CColorStatic*, 3> m_swatches;
};
