/*
 * Runs the album dialog in either mode. OnInitDialog turns Update into New when there is no
 * current album. It builds the edits and pickers around the template labels and fills the pickers
 * from the browse host. It then shows either today's defaults or the current album's fields.
 * OnDialogOK reads the controls back through ReadFields, checks the name, and creates or updates
 * the album through the AlbumFields functions. Index 0, 1, 2 of the font-picker and swatch arrays
 * means name, creator, description everywhere.
 */
#include "browse/AlbumDialog.h"

#include "browse/BrowseHost.h"
#include "controls/ListLayout.h"
#include "controls/MessageDialog.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"
#include "res/FontFaces.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QColorDialog>
#include <QDate>
#include <algorithm>

namespace {

// Sizes in pixels for the controls PlaceControls builds and the images FillPickers loads.
constexpr int kFontPickerWidth = 140;
constexpr int kFontPickerHeight = 26;
constexpr int kEditHeight = 25;
constexpr int kDescriptionHeight = 60;
constexpr int kPicturePickerWidth = 140;
constexpr int kPicturePickerHeight = 50;
constexpr int kCoverImageSize = 50;
constexpr int kPageImageSize = 100;
constexpr int kLayoutImageSize = 30;
constexpr int kPickerRound = 10;
constexpr int kListSpacing = 5;

// Null when there is no browse host; both callers check before using it.
CVelloraDoc* Document() {
    IBrowseHost* host = GetBrowseHost();
    return host ? host->Document() : nullptr;
}

// Converts the channels with the RGB macros; the QColor stays fully opaque.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Gives an empty string when nothing is selected, so ReadFields reports an empty face.
QString PickerText(const CSkinDropList& picker) {
    QString text;
    if (picker.GetCurSel() >= 0)
        picker.GetText(picker.GetCurSel(), text);
    return text;
}

} // namespace

// The two arrays are filled here so that the loops in PlaceControls, ShowFields and ChooseColor
// find name, creator and description at 0, 1, 2. Clicks on the three colour statics reach
// ChooseColor through the On*Color handlers.
CAlbumDialog::CAlbumDialog(int mode, CWnd* parent)
    : CSkinDialog(kTemplateId, parent),
      m_nMode(mode == kUpdate ? kUpdate : kNew), m_fontPickers{&m_cmbNameFont, &m_cmbCreatorFont,
                                                               &m_cmbDescriptionFont},
      m_swatches{&m_swatchName, &m_swatchCreator, &m_swatchDescription} {
    MapNotify(kNameColor, STN_CLICKED, &CAlbumDialog::OnNameColor);
    MapNotify(kCreatorColor, STN_CLICKED, &CAlbumDialog::OnCreatorColor);
    MapNotify(kDescriptionColor, STN_CLICKED, &CAlbumDialog::OnDescriptionColor);
}

// The window goes before the member controls are destroyed, because member destructors run after
// this body.
CAlbumDialog::~CAlbumDialog() {
    DestroyWindow();
}

// Called for each template item while the dialog is built. SS_NOTIFY lets the swatches send the
// STN_CLICKED notifications mapped in the constructor. If a swatch fails to create, that item
// yields nullptr.
CWnd* CAlbumDialog::CreateTemplateControl(const DialogItemTemplate& item, const CRect& rect) {
    // The colour swatches take the place of their template statics.
    CColorStatic* swatch = item.id == kNameColor          ? &m_swatchName
                           : item.id == kCreatorColor     ? &m_swatchCreator
                           : item.id == kDescriptionColor ? &m_swatchDescription
                                                          : nullptr;
    if (!swatch)
        return CSkinDialog::CreateTemplateControl(item, rect);
    if (!swatch->Create(WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, item.id))
        return nullptr;
    return swatch;
}

BOOL CAlbumDialog::OnInitDialog() {
    CVelloraDoc* doc = Document();
    const CAlbum* album = doc ? doc->GetCurrentAlbumPtr() : nullptr;
    // The mode is settled before the caption is chosen, so an Update without an album both reads
    // and behaves as New.
    if (m_nMode == kUpdate && !album)
        m_nMode = kNew;
    SetDialogCaption(
        Res::LoadString(m_nMode == kNew ? Ids::kNewAlbumTitle : Ids::kUpdateAlbumTitle), 1, 1);
    // The base initialisation runs before PlaceControls and FillPickers, which read the client
    // area and place controls in it.
    CSkinDialog::OnInitDialog();
    PlaceControls();
    FillPickers();

    AlbumFields fields;
    if (m_nMode == kNew) {
        const QDate today = QDate::currentDate();
        fields.year = today.year();
        fields.month = today.month();
        fields.day = today.day();
        const QString face = Res::ResourceFaceName(Ids::kAlbumTextFace);
        fields.nameFont = fields.creatorFont = fields.descriptionFont = face;
        // A new album preselects the first cover and background when any exist. Otherwise it keeps
        // -1, which ShowFields turns into no selection.
        fields.cover = m_cmbCover.GetCount() > 0 ? 0 : -1;
        fields.background = m_cmbPage.GetCount() > 0 ? 0 : -1;
        fields.layout = 0;
    } else {
        // album is not null here, because Update without an album was switched to New above.
        fields = FieldsOf(*album);
    }
    // The date lives in members rather than controls; ReadFields reports these values unchanged.
    m_nYear = fields.year;
    m_nMonth = fields.month;
    m_nDay = fields.day;
    ShowFields(fields);
    IBrowseHost* host = GetBrowseHost();
    if (CWnd* date = GetDlgItem(kDateText))
        date->SetWindowText(AlbumDateText(host ? host->GetLanguage() : Res::CurrentLanguage(),
                                          m_nYear, m_nMonth, m_nDay));
    // Typing at once names the album; in Update it replaces the whole name.
    m_editName.SetFocus();
    m_editName.SetSel(0, -1);
    // FALSE tells the dialog framework that focus has already been set, so it is left on the name
    // edit.
    return FALSE;
}

// Every control is placed from template label rectangles. Edits and picture pickers go under their
// labels, font pickers to their labels' right, and the swatches stretch toward the shared right
// edge.
void CAlbumDialog::PlaceControls() {
    CRect client;
    GetClientRect(&client);
    const CRect nameLabel = GetTemplateItemRect(kNameLabel);
    // The right edge mirrors the name label's left margin. For example, client width 500 and label
    // left 20 give right 480.
    const int right = client.Width() - nameLabel.left;
    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const auto below = [](const CRect& label, int r, int height) {
        return CRect(label.left, label.bottom, r, label.bottom + height);
    };

    // The texts first, so that they come first in the tab order.
    m_editName.CreateEx(0, edit | ES_AUTOHSCROLL, below(nameLabel, right, kEditHeight), this,
                        kNameEdit);
    // Typing is capped at the model's name limit; CheckAlbumName still compares a copy cut to the
    // same limit.
    m_editName.LimitText(CAlbum::kNameBytes);
    m_editCreator.CreateEx(0, edit | ES_AUTOHSCROLL,
                           below(GetTemplateItemRect(kCreatorLabel), right, kEditHeight), this,
                           kCreatorEdit);
    m_editCreator.LimitText(CAlbum::kCreatorBytes);
    m_editDescription.CreateEx(
        0, edit | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
        below(GetTemplateItemRect(kDescriptionLabel), right, kDescriptionHeight), this,
        kDescriptionEdit);
    m_editDescription.LimitText(CAlbum::kDescriptionBytes);

    const UINT fontLabels[] = {kNameFontLabel, kCreatorFontLabel, kDescriptionFontLabel};
    const UINT fontIds[] = {kNameFont, kCreatorFont, kDescriptionFont};
    for (size_t i = 0; i < 3; ++i) {
        const CRect label = GetTemplateItemRect(fontLabels[i]);
        // Centres the picker on its label. For example, a label 30 high gives top = label.top +
        // (30-26)/2 = label.top + 2.
        const int top = label.top + (label.Height() - kFontPickerHeight) / 2;
        m_fontPickers[i]->SetRound(kPickerRound);
        m_fontPickers[i]->SetDropHeight(200);
        m_fontPickers[i]->Create(
            WS_CHILD | WS_VISIBLE | WS_TABSTOP,
            CRect(label.right, top, label.right + kFontPickerWidth, top + kFontPickerHeight), this,
            fontIds[i]);
    }

    for (CColorStatic* swatch : m_swatches) {
        // A swatch whose creation failed has no window and is skipped.
        if (!swatch->IsWindow())
            continue;
        CRect r;
        swatch->GetWindowRect(&r);
        ScreenToClient(&r);
        // Only the right edge moves, one pixel short of the edits' right; left, top and height
        // stay as in the template.
        r.right = right - 1;
        swatch->MoveWindow(&r, TRUE);
        // The template static's caption is cleared so only the colour shows.
        swatch->SetWindowText(QString());
    }

    // Room for a few rows at once; the picker keeps the open list inside the dialog.
    const auto picker = [&](CSkinDropList& list, UINT labelId, int width, UINT id, int rowHeight,
                            int columns, int rows) {
        const CRect label = GetTemplateItemRect(labelId);
        // A width of 0 stretches the picker to the shared right edge, as the layout picker does.
        const int r = width > 0 ? label.left + width : right;
        const CRect rect = below(label, r, kPicturePickerHeight);
        list.SetRound(kPickerRound);
        list.SetItemHeight(rowHeight);
        list.SetColumns(columns);
        // The open list is sized for the given number of rows of rowHeight with 5-pixel spacing.
        list.SetDropHeight(ListLayout::SnappedHeight(rows, kListSpacing, rowHeight));
        list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, id);
    };
    // Covers use rows 56 high in two columns with three rows showing. Pages use one column of rows
    // 80 high (four fifths of 100) with two showing. Layouts use rows 36 high like the covers.
    picker(m_cmbCover, kCoverLabel, kPicturePickerWidth, kCover, kCoverImageSize + 6, 2, 3);
    picker(m_cmbPage, kPageLabel, kPicturePickerWidth, kPage, kPageImageSize * 4 / 5, 1, 2);
    picker(m_cmbLayout, kLayoutLabel, 0, kLayout, kLayoutImageSize + 6, 2, 3);
}

// Fills the three picture pickers, where item i of covers and pages shows image i. Without a host
// the cover and page pickers stay empty, but the layout picker still lists every layout name.
void CAlbumDialog::FillPickers() {
    IBrowseHost* host = GetBrowseHost();
    const CoverSet* covers = host ? host->Covers() : nullptr;
    const PageBackgroundSet* pages = host ? host->PageBackgrounds() : nullptr;

    m_imgCover.Create(kCoverImageSize, kCoverImageSize, ILC_COLOR24, 0, 1);
    for (int i = 0; covers && i < int(covers->preview.size()); ++i) {
        m_imgCover.Add(covers->preview[size_t(i)]);
        m_cmbCover.AddItem(QString(), i, i);
    }
    m_cmbCover.SetImageList(&m_imgCover);

    m_imgPage.Create(kPageImageSize, kPageImageSize, ILC_COLOR24, 0, 1);
    for (int i = 0; pages && i < pages->GetCount(); ++i) {
        m_imgPage.Add(pages->pictures[size_t(i)]);
        m_cmbPage.AddItem(QString(), i, i);
    }
    m_cmbPage.SetImageList(&m_imgPage);

    m_imgLayout.Create(kLayoutImageSize, kLayoutImageSize, ILC_COLOR24, 0, 1);
    for (int i = 0; i < kPhotoLayoutCount; ++i) {
        CBitmap* pictogram = host ? host->LayoutPictogram(i) : nullptr;
        // A missing pictogram gives image -1 but still adds the name. Otherwise Add's returned
        // index is used, so image indexes fall behind i after a missing pictogram.
        const int image =
            pictogram && pictogram->GetSafeHandle() ? m_imgLayout.Add(pictogram, RGB(0, 0, 0)) : -1;
        m_cmbLayout.AddItem(PhotoLayoutName(PhotoLayout(i)), image, image);
    }
    m_cmbLayout.SetImageList(&m_imgLayout);
}

void CAlbumDialog::ShowFields(const AlbumFields& f) {
    m_editName.SetWindowText(f.name);
    m_editCreator.SetWindowText(f.creator);
    m_editDescription.SetWindowText(f.description);
    const QString faces[] = {f.nameFont, f.creatorFont, f.descriptionFont};
    for (size_t i = 0; i < 3; ++i) {
        // Each font picker is refilled through FillFontList with a client DC and the face from its
        // field.
        CClientDC dc(this);
        FillFontList(&dc, m_fontPickers[i], faces[i]);
        m_fontPickers[i]->Invalidate();
    }
    const COLORREF colors[] = {f.nameColor, f.creatorColor, f.descriptionColor};
    for (size_t i = 0; i < 3; ++i) {
        m_swatches[i]->SetColor(colors[i]);
        m_swatches[i]->Invalidate();
    }
    // An index outside the filled items, including -1, clears the selection. For example, cover 5
    // with three covers shows none.
    m_cmbCover.SetCurSel(f.cover >= 0 && f.cover < m_cmbCover.GetCount() ? f.cover : -1);
    m_cmbPage.SetCurSel(f.background >= 0 && f.background < m_cmbPage.GetCount() ? f.background
                                                                                 : -1);
    // The layout passes through PhotoLayoutFromInt here, as it does again in ReadFields.
    m_cmbLayout.SetCurSel(PhotoLayoutFromInt(f.layout));
    m_cmbCover.Invalidate();
    m_cmbPage.Invalidate();
    m_cmbLayout.Invalidate();
}

// The date comes from the members set in OnInitDialog, not from any control.
AlbumFields CAlbumDialog::ReadFields() {
    AlbumFields f;
    f.name = m_editName.GetWindowText();
    f.creator = m_editCreator.GetWindowText();
    f.description = m_editDescription.GetWindowText();
    f.year = m_nYear;
    f.month = m_nMonth;
    f.day = m_nDay;
    // A picker with no selection gives -1, the none-chosen value of cover and background.
    f.cover = m_cmbCover.GetCurSel();
    f.background = m_cmbPage.GetCurSel();
    f.layout = PhotoLayoutFromInt(m_cmbLayout.GetCurSel());
    f.nameFont = PickerText(m_cmbNameFont);
    f.creatorFont = PickerText(m_cmbCreatorFont);
    f.descriptionFont = PickerText(m_cmbDescriptionFont);
    f.nameColor = m_swatchName.GetColor();
    f.creatorColor = m_swatchCreator.GetColor();
    f.descriptionColor = m_swatchDescription.GetColor();
    return f;
}

void CAlbumDialog::OnDialogOK() {
    CVelloraDoc* doc = Document();
    // Without a document OK does nothing and the dialog stays open.
    if (!doc)
        return;
    const AlbumFields fields = ReadFields();
    // In Update the current album's index is passed as its own, so it may keep its name. New
    // passes -1, so every album's name counts.
    const int own = m_nMode == kUpdate ? doc->GetCurrentAlbum() : -1;
    // A nonzero result is the string id of the refusal message. The dialog then stays open with
    // focus back on the name.
    if (const int refusal = CheckAlbumName(*doc, fields.name, own)) {
        CMessageDialog(Res::LoadString(Ids::kErrorTitle), Res::LoadString(refusal), 1, 0).DoModal();
        // The message box is modal, so the window is checked to still exist before focus is set.
        if (IsWindow())
            m_editName.SetFocus();
        return;
    }
    if (m_nMode == kNew)
        CreateAlbum(*doc, fields);
    else
        UpdateAlbum(*doc, own, fields);
    // The album bar is refreshed before EndDialog, and the current view is redrawn after it.
    IBrowseHost* host = GetBrowseHost();
    if (host)
        host->RefreshAlbumBar();
    EndDialog(IDOK);
    if (host)
        host->RedrawCurrentView();
}

void CAlbumDialog::ChooseColor(int which) {
    // which is 0 for name, 1 for creator and 2 for description.
    CColorStatic& swatch = *m_swatches[size_t(which)];
    const QColor chosen = QColorDialog::getColor(ToQColor(swatch.GetColor()), nullptr);
    // A cancelled colour dialog returns an invalid colour, and the swatch keeps its old colour.
    if (!chosen.isValid())
        return;
    swatch.SetColor(RGB(chosen.red(), chosen.green(), chosen.blue()));
    swatch.Invalidate();
}
