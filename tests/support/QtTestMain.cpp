// The main of the widget tests: one QApplication on the offscreen platform, then every test.
#include <cstdlib>

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The windows are tested offscreen, also when the test list is read at build time.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName("ロメダ連動コンポーネント");
    // The pictures of the windows show Japanese text in the font the installation guide names.
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 10));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
