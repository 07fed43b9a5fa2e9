/*
 * Implements the book screen's commands and hands each one, as a lambda, to the frame's command
 * table. Editing handlers follow one order. They confirm with the user, then hold a WorkerPause on
 * the document while the album changes and the undo state is cleared or recorded. They redraw the
 * view once the pause's scope has ended. The export and import dialogs share the filter list built
 * from string resources, and they remember their last folders in the profile.
 */
#include "app/BookCommands.h"

#include "app/AppMessages.h"
#include "app/AppProfile.h"
#include "app/CommandRules.h"
#include "app/MainFrame.h"
#include "app/sound/SoundEffects.h"
#include "browse/ImportFlow.h"
#include "library/VelloraDoc.h"
#include "library/WorkerPause.h"
#include "outside/mailrun/Mailrun.h"
#include "outside/utilo/Utilo.h"
#include "platform/Profile.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace {
// String and patterns of each image filter, in the dialogs' order.
struct PhotoFilter {
    int text;
    const char* patterns;
};
// The first entry is the filter that RunPhotoDialog selects, which matches kDefaultSuffix.
constexpr PhotoFilter kPhotoFilters[] = {
    {Ids::kBmpFilter, "*.bmp"},
    {Ids::kJpegFilter, "*.jpg;*.jpe;*.jpeg"},
    {Ids::kJpeg2000Filter, "*.jp2;*.jpc"},
    {Ids::kGifFilter, "*.gif"},
    {Ids::kTiffFilter, "*.tif;*.tiff"},
    {Ids::kPcxFilter, "*.pcx"},
    {Ids::kTgaFilter, "*.tga"},
    {Ids::kPngFilter, "*.png"},
    {Ids::kAllFilesFilter, "*.*"},
};
constexpr const char* kDefaultSuffix = "bmp";

// Empty when the key was never written, which makes callers pick their own folder.
QString ProfilePath(const QString& key) {
    return Profile::GetString(AppProfile::kSection, key, QString());
}

// Delete and Cut: the emptied slot becomes the one-step undo position.
template <class Take>
void TakeCurrentPhoto(CVelloraDoc& doc, Take take) {
    CAlbum* album = doc.GetCurrentAlbumPtr();
    WorkerPause pause(doc);
    // The old undo state is cleared first, then the album and page are recorded, so Undo can bring
    // the photo back to this slot.
    doc.ClearUndo();
    doc.SetUndoAlbum(doc.GetCurrentAlbum());
    doc.SetUndoPage(album->GetCurrentPage());
    // The take lambda is the only part in which Delete and Cut differ, and it runs while the pause
    // is held.
    take(*album->GetPage(album->GetCurrentPage()));
}

} // namespace

QStringList PhotoFileFilters() {
    // The dialog reads the patterns from the brackets, separated by blanks: the text's own
    // bracket is replaced by the filter's patterns.
    static const QRegularExpression bracket(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
    QStringList filters;
    for (const PhotoFilter& f : kPhotoFilters) {
        QString name = Res::LoadString(f.text);
        name.remove(bracket);
        // For example, "*.jpg;*.jpe;*.jpeg" becomes "*.jpg *.jpe *.jpeg".
        QString patterns = QString::fromLatin1(f.patterns).replace(u';', u' ');
        if (patterns == u"*.*")
            patterns = QStringLiteral("*"); // every name, with a dot or without

        filters << name + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

QString DefaultSuffixOfFilter(const QString& filter) {
    // Captures the extension of the first "(*.ext" only: "(*.jpg *.jpe *.jpeg)" gives "jpg", while
    // "(*)" has no match and gives "bmp".
    static const QRegularExpression first(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = first.match(filter);
    return m.hasMatch() ? m.captured(1) : QString::fromLatin1(kDefaultSuffix);
}

CBookCommands::CBookCommands(CMainFrame& frame, CVelloraDoc* doc, CSoundEffects* sounds)
    : m_frame(frame), m_pDoc(doc), m_pSounds(sounds) {}

// The lambdas capture this, so this object has to outlive the table that holds them.
void CBookCommands::Register(const std::function<void(unsigned, std::function<void()>)>& add) {
    add(Command::kAddPage, [this] { AddPage(); });
    add(Command::kDeletePage, [this] { DeletePage(); });
    add(Command::kDeletePhoto, [this] { DeletePhoto(); });
    add(Command::kCut, [this] { Cut(); });
    add(Command::kPaste, [this] { Paste(); });
    add(Command::kSendMail, [this] { SendMail(); });
    add(Command::kExportPhoto, [this] { ExportPhoto(); });
    add(Command::kImportPhotos, [this] { ImportPhotos(); });
    add(Command::kUndo, [this] { Undo(); });
}

bool CBookCommands::Confirm(int text) const {
    return ShowAppMessage(Ids::kConfirmTitle, Res::LoadString(text), 1, 1) == IDOK;
}

void CBookCommands::ShowError(int text, const QString& path) const {
    ShowAppMessage(Ids::kErrorTitle, Res::LoadFormattedString(text, {QDir::toNativeSeparators(path)}),
                   1, 0);
}

void CBookCommands::AddPage() {
    CAlbum* album = m_pDoc->GetCurrentAlbumPtr();
    {
        // The inner scope ends the pause, so the redraw comes after the worker resumes.
        WorkerPause pause(*m_pDoc);
        // Adding a page drops any pending undo rather than recording it.
        m_pDoc->ClearUndo();
        album->AddLeaf();
    }
    m_frame.RedrawCurrentView();
}

void CBookCommands::DeletePage() {
    if (!Confirm(Ids::kAskDeletePage))
        return;
    CAlbum* album = m_pDoc->GetCurrentAlbumPtr();
    {
        WorkerPause pause(*m_pDoc);
        m_pDoc->ClearUndo();
        // Only the album is recorded as the undo position; no page is set here.
        m_pDoc->SetUndoAlbum(m_pDoc->GetCurrentAlbum());
        album->DeleteLeaf(*m_pDoc);
    }
    m_frame.RedrawCurrentView();
}

void CBookCommands::DeletePhoto() {
    if (!Confirm(Ids::kAskDeletePhoto))
        return;
    TakeCurrentPhoto(*m_pDoc, [this](CAlbumPage& page) { page.DeletePhoto(*m_pDoc); });
    m_frame.RedrawCurrentView();
}

void CBookCommands::Cut() {
    if (!Confirm(Ids::kAskCutPhoto))
        return;
    // The second question is asked only when the clipboard already holds a photo that the cut
    // would replace.
    if (!m_pDoc->IsClipboardEmpty() && !Confirm(Ids::kAskReplaceClipboard))
        return;
    TakeCurrentPhoto(*m_pDoc, [this](CAlbumPage& page) { page.CutPhoto(*m_pDoc); });
    m_frame.RedrawCurrentView();
}

void CBookCommands::Paste() {
    CAlbum* album = m_pDoc->GetCurrentAlbumPtr();
    CAlbumPage* page = album->GetPage(album->GetCurrentPage());
    // A missing page, or a page without a target slot (-1), gets a note instead of a paste.
    if (!page || page->GetPasteTargetSlot() == -1) {
        ShowAppMessage(Ids::kNoteTitle, Res::LoadString(Ids::kNoPastePlace), 1, 0);
        return;
    }
    {
        WorkerPause pause(*m_pDoc);
        page->Paste(*m_pDoc);
        // Cleared after the paste, while the pause is still held.
        m_pDoc->ClearUndo();
    }
    m_frame.RedrawCurrentView();
}

QString CBookCommands::SelectedPhotoPath() const {
    const CAlbum* album = m_pDoc->GetCurrentAlbumPtr();
    const CAlbumPage* page = album ? album->GetPage(album->GetCurrentPage()) : nullptr;
    const CPhotoItem* item = page ? page->GetSlot(page->GetSelectedSlot()) : nullptr;
    // Any missing link (album, page or slot) gives an empty path.
    return item ? item->GetImagePath() : QString();
}

void CBookCommands::SendMail() {
    const QString photo = SelectedPhotoPath();
    // The error names the path, which is empty when nothing is selected.
    if (!SendPhotoByMail(photo))
        ShowError(Ids::kMailNotStarted, photo);
}

bool CBookCommands::RunPhotoDialog(QFileDialog& dialog) const {
    const QStringList filters = PhotoFileFilters();
    dialog.setNameFilters(filters);
    // The first filter is BMP, which agrees with the default suffix set next.
    dialog.selectNameFilter(filters.constFirst());
    dialog.setDefaultSuffix(QString::fromLatin1(kDefaultSuffix));
    if (m_pSounds)
        m_pSounds->PlayDialogSound();
    // False when the dialog is cancelled or returns no file.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

void CBookCommands::ExportPhoto() {
    QString folder = ProfilePath(AppProfile::kSavePhotoPath);
    if (folder.isEmpty())
        GetUserFilesFolder(folder);
    QFileDialog dialog(m_frame.GetSafeHwnd(), Res::LoadString(Ids::kSavePhotoTitle), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension takes the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         dialog.setDefaultSuffix(DefaultSuffixOfFilter(filter));
                     });
    if (!RunPhotoDialog(dialog))
        return;
    const QString target = dialog.selectedFiles().constFirst();
    // The folder is remembered before the library check, so it is kept even when the save is
    // refused.
    Profile::WriteString(AppProfile::kSection, AppProfile::kSavePhotoPath,
                         GetPathFolder(target));
    // Numbered names there are the library's own photos: another slot's, or the next save's
    // to remove.
    if (m_pDoc->IsLibraryPhotoPath(target)) {
        ShowError(Ids::kExportPhotoIntoLibrary, target);
        return;
    }
    const CAlbum* album = m_pDoc->GetCurrentAlbumPtr();
    // A false result from SavePhotoAs shows the failure with the target path.
    if (!album->SavePhotoAs(target))
        ShowError(Ids::kExportPhotoFailed, target);
}

void CBookCommands::ImportPhotos() {
    QString folder = ProfilePath(AppProfile::kOpenPhotoPath);
    // Falls back to the process's current directory.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QFileDialog dialog(m_frame.GetSafeHwnd(), Res::LoadString(Ids::kOpenImagesTitle), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!RunPhotoDialog(dialog))
        return;
    const QStringList files = dialog.selectedFiles();
    Profile::WriteString(AppProfile::kSection, AppProfile::kOpenPhotoPath,
                         GetPathFolder(files.constFirst()));
    ImportWithProgress(&m_frame, *m_pDoc, files);
}

void CBookCommands::Undo() {
    // Undo turns the book back to the change first and repaints.
    m_pDoc->Undo();
}
