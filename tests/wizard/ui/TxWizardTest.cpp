/*
 * Tests how TxWizard steps through its pages, using a fixture of three named pages, a header label
 * and next and back buttons. The fixture records the final flag passed to each next callback, and
 * its clicking callback can refuse a step. The tests check the button texts, the header captions,
 * when the back button shows, a removed page, and a one-page wizard.
 */
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "TxWizard.h"

using namespace rendo;

namespace {

class TxWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"page1", "page2", "page3"}) {
            auto* page = new QWidget;
            page->setObjectName(name);
            wizard.addWidget(page);
        }
        // One caption per page, in page order: after one step the header shows "h2".
        wizard.HeaderCaption = {"h1", "h2", "h3"};
        wizard.LblHeader = &header;
        wizard.SetNextButton(&next);
        wizard.SetBackButton(&back);
        wizard.OnNextClicking = [this](QObject*, bool finalState, bool& allow) {
            clickingFinal.push_back(finalState);
            // The handler only narrows the allow value it is given, so setting refuse keeps the
            // wizard on its page.
            allow = allow && !refuse;
        };
        wizard.OnNextClick = [this](QObject*, bool finalState) { finals.push_back(finalState); };
    }

    TxWizard wizard;
    QPushButton next, back;
    QLabel header;
    bool refuse = false;
    std::vector<bool> clickingFinal, finals;
};

}  // namespace

TEST_F(TxWizardTest, StepsForwardToTheFinishAndBack) {
    EXPECT_EQ(next.text(), "次へ(&N) >");
    EXPECT_EQ(back.text(), "< 戻る(&B)");
    EXPECT_TRUE(back.isHidden());
    next.click();
    EXPECT_EQ(wizard.CurrentPageName(), "page2");
    EXPECT_EQ(header.text(), "h2");
    EXPECT_FALSE(back.isHidden());
    next.click();
    EXPECT_EQ(wizard.CurrentPageName(), "page3");
    EXPECT_EQ(next.text(), "完了(&F)");
    // On the last page, OnNextClick gets true while OnNextClicking still gets false, as the
    // expectations below record.
    next.click();  // the finish: the page stays
    EXPECT_EQ(wizard.CurrentPageName(), "page3");
    EXPECT_EQ(finals, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(clickingFinal, (std::vector<bool>{false, false, false}));
    back.click();
    EXPECT_EQ(next.text(), "次へ(&N) >");
    back.click();
    EXPECT_EQ(wizard.CurrentPageName(), "page1");
    EXPECT_TRUE(back.isHidden());
}

TEST_F(TxWizardTest, RefusedStepStaysAndRemovedPagesAreSkipped) {
    refuse = true;
    next.click();
    EXPECT_EQ(wizard.CurrentPageName(), "page1");
    EXPECT_TRUE(finals.empty());
    refuse = false;
    // With page2 gone, one step from page1 reaches page3, the last page, which shows the finish
    // text.
    wizard.RemovePage("page2");
    next.click();
    EXPECT_EQ(wizard.CurrentPageName(), "page3");
    EXPECT_EQ(next.text(), "完了(&F)");
}

TEST(TxWizardSinglePageTest, OnePageIsTheFinishAtOnce) {
    TxWizard wizard;
    wizard.addWidget(new QWidget);
    QPushButton next;
    // The only page is both first and last, so the next button shows the finish text straight
    // away.
    wizard.SetNextButton(&next);
    EXPECT_EQ(next.text(), "完了(&F)");
    bool finalState = false;
    wizard.OnNextClick = [&](QObject*, bool f) { finalState = f; };
    next.click();
    EXPECT_TRUE(finalState);
}
