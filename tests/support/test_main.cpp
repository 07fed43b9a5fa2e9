/*
 * Runs the tests under a core application object, which merely listing the cases skips.
 */
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (IsListingTests(argc, argv))
        return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
