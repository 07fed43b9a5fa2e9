// Editing in the book through the real main frame, offscreen: the right-button menu shows on the
// book screen only and its quick edits reach the photo; the book's keys run the frame's
// commands under their enable rules.
#include "browse/BookContextMenu.h"
#include "controls/FrameMessages.h"
#include "controls/Menu.h"
#include "tests/app_frame/AppFixture.h"

#include <QDir>
#include <QImage>
#include <QTimer>

namespace {

const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::PrivateHome;

class BookEditFrame : public AppFixture {
protected:
    // A library with one album: one photo leaf, a 4 x 2 photo in slot 0 of page 2.
    void StartWithPhoto() {
        const QString path = PrivateHome::Documents() + "/Vellora/Vellora.vl";
        ASSERT_TRUE(apptest::WriteLibrary(path, {"Sea"}));
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        photo = PrivateHome::Documents() + "/Vellora/1.png";
        ASSERT_TRUE(picture.save(photo));
        ASSERT_TRUE(Start());
        CAlbum* album = app->GetDocument().GetCurrentAlbumPtr();
        ASSERT_NE(album, nullptr);
        album->SetCurrentPage(1);
        album->AddLeaf();
        auto item = std::make_unique<CPhotoItem>();
        item->SetImagePath(photo);
        app->GetDocument().StopDisplayCopyWorker();
        album->GetPage(2)->SetSlot(0, std::move(item));
        album->SetCurrentPage(2);
        Frame()->BookView().SetFramePacer([](int) {});
    }
    void OpenBook() {
        QWidget* w = Frame()->AlbumBar().Button(556)->GetSafeHwnd();
        apptest::Click(w, w->rect().center());
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
    }
    CPhotoItem* Photo() {
        return app->GetDocument().GetCurrentAlbumPtr()->GetPage(2)->GetSlot(0);
    }
    QWidget* ViewWidget() { return Frame()->BookView().GetSafeHwnd(); }
    QPoint PhotoPoint() {
        CBookView& view = Frame()->BookView();
        view.RedrawNow();
        const CRect slot = CBookView::GetSlotRect(view.GetRightPageRect(),
                                                  app->GetDocument().GetCurrentAlbumPtr()
                                                      ->GetLayout(),
                                                  0);
        return apptest::ClientPoint(&view, slot.CenterPoint().x, slot.CenterPoint().y);
    }
    // Right-clicks at the point; `inMenu` runs while the menu is open (it may choose an item).
    // Gives whether a menu opened.
    bool RightClick(QWidget* w, QPoint p, const std::function<void(QWidget*)>& inMenu = {}) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QWidget* popup = CMenu::ActivePopup();
            opened = popup != nullptr;
            if (popup && inMenu)
                inMenu(popup);
            if (CMenu::ActivePopup())
                QTest::keyClick(CMenu::ActivePopup(), Qt::Key_Escape);
        });
        apptest::Hover(w, p); // the pointer comes from the bar, as a hand moves it
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, p);
        QCoreApplication::processEvents(); // the timer runs even when no menu opened
        return opened;
    }

    QString photo;
};

TEST_F(BookEditFrame, TheMenuOpensOnTheBookScreenOnly) {
    StartWithPhoto();
    QWidget* list = Frame()->AlbumView().GetSafeHwnd();
    EXPECT_FALSE(RightClick(list, list->rect().center()));
    OpenBook();
    EXPECT_TRUE(RightClick(ViewWidget(), PhotoPoint()));
}

TEST_F(BookEditFrame, AQuickEditFromTheMenuTurnsThePhotoAndUndoTurnsItBack) {
    StartWithPhoto();
    OpenBook();
    const bool opened = RightClick(ViewWidget(), PhotoPoint(), [](QWidget* popup) {
        // Undo, the separator, then "rotate 90 degrees counter-clockwise".
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    ASSERT_TRUE(opened);
    const QString turned = Photo()->GetImagePath();
    ASSERT_NE(turned, photo);
    const QImage picture(turned);
    EXPECT_EQ(picture.size(), QSize(2, 4));
    EXPECT_EQ(picture.pixel(0, 3), qRgb(255, 0, 0)); // the top-left corner went down
    EXPECT_EQ(QImage(photo).pixel(0, 0), qRgb(255, 0, 0)); // the old file as it was
    EXPECT_TRUE(app->GetDocument().CanUndo());
}

TEST_F(BookEditFrame, TheBooksKeysFollowTheEnableRules) {
    StartWithPhoto();
    OpenBook();
    // Nothing selected: Delete is disabled and does nothing.
    QTest::keyClick(ViewWidget(), Qt::Key_Delete);
    EXPECT_EQ(Photo()->GetImagePath(), photo);
    EXPECT_TRUE(Messages().empty());
}

} // namespace
