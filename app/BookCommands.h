#pragma once
// The commands of the book screen: pages, photos, the photo clipboard and Undo, exporting,
// mailing and importing photos. The frame's dispatcher has checked the enable rules and help
// mode before a handler runs, and refreshes the bars after it.
#include <QString>
#include <QStringList>
#include <functional>

class CMainFrame;
class CVelloraDoc;
class CSoundEffects;
class QFileDialog;

// The image filters of the photo file dialogs, in the dialogs' order, as file-dialog filters.
QStringList PhotoFileFilters();
// The extension a save takes for the filter (its first pattern); "bmp" for all files.
QString DefaultSuffixOfFilter(const QString& filter);

class CBookCommands {
public:
    CBookCommands(CMainFrame& frame, CVelloraDoc* doc, CSoundEffects* sounds);

    // Hands each command with its handler to the frame's table.
    void Register(const std::function<void(unsigned, std::function<void()>)>& add);

    void AddPage();
    void DeletePage();
    void DeletePhoto();
    void Cut();
    void Paste();
    void SendMail();
    void ExportPhoto();
    void ImportPhotos();
    void Undo();

private:
    bool Confirm(int text) const;
    void ShowError(int text, const QString& path = QString()) const;
    // The photo dialogs: sound, title, folder, filters; false when cancelled.
    bool RunPhotoDialog(QFileDialog& dialog) const;
    QString SelectedPhotoPath() const;

    CMainFrame& m_frame;
    CVelloraDoc* m_pDoc;
    CSoundEffects* m_pSounds;
};
