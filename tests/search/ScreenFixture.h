#pragma once
// What the search and settings tests share: the shipped styles (or ones made in code), a
// modal run that drives a dialog from inside its loop, a watcher that answers message dialogs,
// and a place for screenshots.
#include "controls/MessageDialog.h"
#include "controls/SkinDialog.h"
#include "platform/Application.h"
#include "res/FontFamily.h"
#include "res/Resources.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"
#include "tests/support/ModalDriving.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace screentest {

inline QString BinFolder() {
    const QString env = qEnvironmentVariable("VELLORA_BIN_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

// Copies the shipped style archives (and an unreadable third one when asked) into
// folder/style; false when the build has not made them.
inline bool CopyShippedStyles(const QString& folder, bool brokenThird = false) {
    const QString from = QDir(BinFolder()).filePath("style");
    QDir().mkpath(QDir(folder).filePath("style"));
    for (int n : {1, 2}) {
        const QString name = QStringLiteral("style%1.data").arg(n);
        const QString to = QDir(folder).filePath("style/" + name);
        QFile::remove(to);
        if (!QFile::copy(QDir(from).filePath(name), to))
            return false;
    }
    if (brokenThird) {
        QFile broken(QDir(folder).filePath("style/style3.data"));
        if (!broken.open(QIODevice::WriteOnly) || broken.write("not an archive") < 0)
            return false;
    }
    return true;
}

// Where screenshots go for people to look at.
inline QString ShotFolder() {
    const QString env = qEnvironmentVariable("VELLORA_SHOT_DIR");
    const QString folder = env.isEmpty() ? QDir(BinFolder()).filePath("../screenshots") : env;
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

inline void SaveShot(CWnd& wnd, const QString& name) {
    wnd.RedrawWindow();
    const QImage image = guitest::Shot(wnd);
    EXPECT_TRUE(image.save(QDir(ShotFolder()).filePath(name + ".png"))) << name.toStdString();
}

// A style per test: the shipped one when the build made it, else one made in code.
class StyleHolder {
public:
    StyleHolder(const QString& folder, int number) {
        SetFontFamilyResolver(Res::FontFamilyForFace);
        if (CopyShippedStyles(folder)) {
            style = std::make_unique<CStyle>(folder);
            style->SetStyleIndex(number);
            shipped = true;
        } else {
            style = skinfixture::MakeStyle(number);
        }
    }
    std::unique_ptr<CStyle> style;
    bool shipped = false;
};

} // namespace screentest
