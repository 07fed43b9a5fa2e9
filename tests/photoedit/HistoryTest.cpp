// The edit history on its own: its limit, truncation, choosing records, its files and folder,
// and what a record that cannot be written leaves behind.
#include "photoedit/EditHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 4 x 2 image of one colour; the colour tells the states apart.
ImagePtr Solid(std::uint32_t rgb) {
    // Every one of the 4 x 2 pixels has the given colour.
    return ImagePtr(CreateImage(4, 2, rgb));
}

std::uint32_t ColourOf(ImageHandle image) {
    // Masking drops the alpha byte; for example 0xFF000020 gives 0x20.
    return WrapImage(image).pixel(0, 0) & 0xFFFFFF;
}

QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

// The History folder is not made in SetUp; the first Add has to create it.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        folder = temp.filePath("History");
        history.SetFolder(folder);
    }
    // Both the caption text and the frame are set to n, so a record's state.frame tells which
    // AddState made it.
    CaptionState Caption(int n) {
        CaptionState s;
        s.caption = QString::number(n);
        s.frame = n;
        return s;
    }
    void AddState(unsigned type, int n) {
        // The image colour is also n, so ColourOf identifies the state a restored image came from.
        ImagePtr image = Solid(0xFF000000u | std::uint32_t(n));
        ASSERT_TRUE(history.Add(type, image.get(), Caption(n)));
    }
    QTemporaryDir temp;
    QString folder;
    CEditHistory history;
};

TEST_F(HistoryTest, KeepsTheOriginalAndTheTenLatestChangesAndRemovesTheFilesOfOlderOnes) {
    AddState(0, 0);
    history.WaitForWrites();
    const QString original = history.Get(0)->imageFile;
    QStringList firstTwo;
    for (int n = 1; n <= 12; ++n) {
        // 1 + n % 7 cycles the record types 1 to 7.
        AddState(1 + unsigned(n % 7), n);
        if (n <= 2) {
            // Waiting first lets each of the first two records' file names be kept while the
            // records still exist.
            history.WaitForWrites();
            firstTwo << history.Get(n)->imageFile;
        }
    }
    history.WaitForWrites();
    ASSERT_EQ(history.Count(), CEditHistory::kMaxRecords);
    EXPECT_EQ(history.CompleteCount(), 11);
    EXPECT_EQ(history.GetPosition(), 10);
    EXPECT_EQ(history.Get(0)->label, QStringLiteral("原始状态"));
    EXPECT_EQ(history.Get(0)->imageFile, original);
    // The original plus states 3 to 12 remain; the changes 1 and 2 were dropped, together with
    // their files.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(history.Get(i)->state.frame, i + 2);
    for (const QString& gone : firstTwo)
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
    EXPECT_EQ(Files(folder).size(), 11);
}

TEST_F(HistoryTest, AChangeAfterChoosingARecordReplacesTheRecordsAfterIt) {
    for (int n = 0; n < 4; ++n)
        AddState(n == 0 ? 0 : 7, n);
    history.WaitForWrites();
    const QString third = history.Get(2)->imageFile;
    SharedImage image;
    ASSERT_TRUE(history.Select(0, &image));
    EXPECT_EQ(ColourOf(image.get()), 0u);
    // After choosing record 0, Truncate drops records 1 to 3, so the next Add becomes record 1 and
    // the third record's file is removed.
    history.Truncate();
    AddState(1, 9);
    history.WaitForWrites();
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Get(1)->state.frame, 9);
    EXPECT_EQ(history.Get(1)->label, QStringLiteral("照片旋转"));
    EXPECT_FALSE(QFile::exists(third));
    EXPECT_EQ(Files(folder).size(), 2);
}

TEST_F(HistoryTest, ChoosingARecordGivesItsImageFromTheFileOrWhileWrittenFromMemory) {
    AddState(0, 0x10);
    // Whatever the writer's progress, the image comes back whole.
    AddState(4, 0x20);
    SharedImage image;
    ASSERT_TRUE(history.Select(1, &image));
    ASSERT_TRUE(image);
    EXPECT_EQ(ColourOf(image.get()), 0x20u);
    history.WaitForWrites();
    ASSERT_TRUE(history.Select(0, &image));
    EXPECT_EQ(ColourOf(image.get()), 0x10u);
    EXPECT_EQ(history.GetPosition(), 0);
    // Positions outside 0 to Count() - 1 fail, and the chosen position stays at 0.
    EXPECT_FALSE(history.Select(2, &image));
    EXPECT_FALSE(history.Select(-1, &image));
    EXPECT_EQ(history.GetPosition(), 0);
    // A record file that went away restores nothing: the caller keeps its image.
    QFile::remove(history.Get(1)->imageFile);
    // Select still succeeds, but it leaves the image empty.
    ASSERT_TRUE(history.Select(1, &image));
    EXPECT_FALSE(image);
}

TEST_F(HistoryTest, ClearingRemovesEveryFileAndTheFolderButNotAForeignFile) {
    for (int n = 0; n < 3; ++n)
        AddState(unsigned(n), n);
    // With only its own files inside, Clear removes the folder as well.
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_FALSE(QDir(folder).exists());

    // This Add creates the folder again; the file not made by the history survives Clear, so the
    // folder stays.
    AddState(0, 1);
    QFile foreign(folder + "/notes.txt");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    history.Clear();
    EXPECT_EQ(Files(folder), QStringList{"notes.txt"});
}

TEST_F(HistoryTest, ARecordWhoseFileCannotBeWrittenIsTakenAwayAndReported) {
    int failures = 0;
    history.SetOnWriteFailed([&] { ++failures; });
    AddState(0, 0);
    // Only writes after the first record fail, so the original's file remains the single file.
    history.SetImageWriter([](ImageHandle, const QString&) { return false; });
    AddState(6, 1);
    history.WaitForWrites();
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_EQ(Files(folder).size(), 1);
}

TEST_F(HistoryTest, NothingIsRecordedWhenTheFolderCannotBeMade) {
    // A plain file at the folder's path stops the folder from being created.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    ImagePtr image = Solid(0xFF123456);
    EXPECT_FALSE(history.Add(0, image.get(), Caption(0)));
    EXPECT_EQ(history.Count(), 0);
    // A history with no folder set records nothing either.
    CEditHistory without;
    EXPECT_FALSE(without.Add(0, image.get(), Caption(0)));
}

TEST(HistoryLabelTest, NamesEachRecordTypeAndNothingForOthers) {
    EXPECT_EQ(CEditHistory::Label(0), QStringLiteral("原始状态"));
    EXPECT_EQ(CEditHistory::Label(9), QStringLiteral("照片合并"));
    EXPECT_EQ(CEditHistory::Label(13), QStringLiteral("照片情趣应用"));
    // Types 8 and 14 have no label.
    EXPECT_TRUE(CEditHistory::Label(8).isEmpty());
    EXPECT_TRUE(CEditHistory::Label(14).isEmpty());
}

} // namespace
