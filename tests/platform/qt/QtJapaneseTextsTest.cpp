/*
 * Tests UseQtJapaneseTexts, which installs Qt's own Japanese translations and returns the
 * translator, or null when they are not found.
 */
#include "QtJapaneseTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <memory>

#include <gtest/gtest.h>

using namespace rendo;

namespace {

// A text field's context menu and the standard buttons speak Japanese like the rest of the
// windows, and in English without the translation.
TEST(QtJapaneseTextsTest, QtsOwnTextsAreJapanese) {
    // Collects the captions of a line edit's standard context menu and of a Cancel button, joined
    // by "|", as they read at the moment of the call.
    auto texts = [] {
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList all;
        for (QAction* a : menu->actions()) all << a->text();
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        all << buttons.button(QDialogButtonBox::Cancel)->text();
        return all.join('|');
    };
    EXPECT_TRUE(texts().contains("Undo")) << texts().toStdString();
    QTranslator* translator = UseQtJapaneseTexts();
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translations are not installed (qt6-translations-l10n)";
    const QString japanese = texts();
    // Removed and freed so that later tests get Qt's English texts again; the Japanese captions
    // were already read.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_TRUE(japanese.contains(QStringLiteral("元に戻す"))) << japanese.toStdString();
    EXPECT_TRUE(japanese.contains(QStringLiteral("キャンセル"))) << japanese.toStdString();
    EXPECT_FALSE(japanese.contains("Undo")) << japanese.toStdString();
}

}  // namespace
