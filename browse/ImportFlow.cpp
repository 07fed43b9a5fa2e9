/*
 * Imports files into the current album with a progress window that the document drives through a
 * step callback, one call per file. Afterwards the document is marked modified if anything was
 * taken, the host repaints and updates its commands, and unreadable files are reported in a
 * message dialog. Two file-scope globals let tests change the window's delay and run a call after
 * each step.
 */
#include "browse/ImportFlow.h"

#include "browse/BrowseHost.h"
#include "controls/MessageDialog.h"
#include "controls/ProgressWnd.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"
#include "res/Resources.h"
#include "res/StringIds.h"

namespace {
// For example, 14 unreadable paths give the count 14, the first 10 file names and a final "…"
// line.
constexpr int kNamesShown = 10;

// -1 leaves the progress window's own delay unchanged.
int g_showDelayMs = -1;
std::function<void(CProgressWnd&)> g_afterStep;

void Refresh() {
    if (IBrowseHost* host = GetBrowseHost()) {
        host->RedrawCurrentView();
        host->UpdateCommandStates();
    }
}
} // namespace

QString UnreadablePhotosText(const QStringList& paths) {
    QStringList names;
    for (qsizetype i = 0; i < paths.size() && i < kNamesShown; ++i)
        names << GetPathFileName(paths[i]);
    if (paths.size() > kNamesShown)
        names << QStringLiteral("…");
    return Res::LoadFormattedString(Ids::kUnreadablePhotos,
                                    {QString::number(paths.size()), names.join(u"\r\n")});
}

void SetImportProgressForTests(int showDelayMs,
                               std::function<void(CProgressWnd& progress)> afterStep) {
    g_showDelayMs = showDelayMs;
    g_afterStep = std::move(afterStep);
}

ImportReport ImportWithProgress(CWnd* parent, CVelloraDoc& doc, const QStringList& files,
                                int intoPage, int intoSlot) {
    if (!doc.GetCurrentAlbumPtr() || files.isEmpty())
        return {};
    CProgressWnd progress(Res::LoadString(Ids::kImportProgressTitle),
                          Res::LoadString(Ids::kImportProgressText), int(files.size()), parent);
    if (g_showDelayMs >= 0)
        progress.SetShowDelay(g_showDelayMs);
    // With done 0, the undo store is cleared before the first file is taken. When done equals
    // total, the window closes and the callback returns true. Otherwise the window advances;
    // returning false, when Step refuses or Cancel was pressed, stops the import.
    const auto step = [&](int done, int total) {
        if (done == 0) {
            // Pages are about to move: an undo position would point at the wrong page.
            doc.ClearUndo();
        }
        if (done == total) {
            // The book may turn now; the counting is over.
            progress.Close();
            return true;
        }
        const bool go = progress.Step(done);
        if (g_afterStep && progress.IsWindow())
            g_afterStep(progress);
        return go && !progress.IsCancelled();
    };
    const ImportReport report =
        doc.ImportPhotosStepwise(files, step, ImportTarget{intoPage, intoSlot});
    // Also closes the window when the run stopped before the final step call.
    progress.Close();
    // A run that took no file leaves the document unmodified.
    if (report.taken > 0)
        doc.SetModified(true);
    Refresh();
    if (!report.unreadable.isEmpty())
        CMessageDialog(Res::LoadString(Ids::kErrorTitle),
                       UnreadablePhotosText(report.unreadable), 1, 0, parent)
            .DoModal();
    return report;
}
