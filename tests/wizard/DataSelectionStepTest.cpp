// The passes of the data selection step, with the data selection screen played by the test through
// the named-process starter and each attempt at opening scripted.
#include <gtest/gtest.h>

#include "ConnectionSettings.h"
#include "DataSelectionStep.h"
#include "SessionContext.h"

using namespace rendo;

namespace {

class DataSelectionStepTest : public ::testing::Test {
protected:
    // Scripts the screen: each start is recorded as "name mode params", answered by the next entry
    // of choices by call count, and a result of 1 writes that entry's path into SelectedDataPath
    // as a chosen data set would. A start beyond the script makes choices.at throw, failing the
    // test.
    void SetUp() override {
        ctx.Frame.StartProcess = [this](const std::string& name, int mode, const std::string& params) {
            screens.push_back(name + " " + std::to_string(mode) + " " + params);
            const auto [path, result] = choices.at(screens.size() - 1);
            if (result == 1) ctx.Connection.SelectedDataPath = path;
            return result;
        };
    }

    // Builds an opener that records the path it is asked to open and answers the scripted results
    // in order; one call more than scripted throws, so Opens({}) fails the test if anything is
    // opened at all.
    std::function<TOpenResult()> Opens(std::vector<TOpenResult> results) {
        return [this, results] {
            opened.push_back(ctx.Connection.SelectedDataPath);
            return results.at(opened.size() - 1);
        };
    }

    TSessionContext ctx;
    std::vector<std::pair<std::string, int>> choices;  // what the screen chooses each time, its result
    std::vector<std::string> screens;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(DataSelectionStepTest, ParametersByDataSelectionKind) {
    // Kinds 1 and 2 differ only in DataType; kind 3 drops DataType and CodeType; fields are
    // separated by carriage returns.
    EXPECT_EQ(DataSelectionParams(1, "9"), "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=9");
    EXPECT_EQ(DataSelectionParams(2, "9"), "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=9");
    EXPECT_EQ(DataSelectionParams(3, "9"), "SyoriType=3\rJyokenSet=1\rDataVerMajor=9");
}

TEST_F(DataSelectionStepTest, ChosenAndOpened) {
    choices = {{"/d/0001", 1}};
    EXPECT_EQ(OpenDataSelection(ctx, "P", true, Opens({TOpenResult::Opened})), 1);
    EXPECT_EQ(screens, std::vector<std::string>{"QnDataSenkaku 1 P"});
    EXPECT_EQ(opened, std::vector<std::string>{"/d/0001"});
}

TEST_F(DataSelectionStepTest, FirstCancelReopensTheDataSetOfBefore) {
    ctx.Connection.SelectedDataPath = "/d/0002";
    // The screen is cancelled (2) with nothing chosen, so the path of before, /d/0002, is opened
    // and the step returns 0.
    choices = {{"", 2}};
    EXPECT_EQ(OpenDataSelection(ctx, "P", true, Opens({TOpenResult::Opened})), 0);
    EXPECT_EQ(opened, std::vector<std::string>{"/d/0002"});
}

TEST_F(DataSelectionStepTest, RefusedDataSetBringsTheScreenBackAndALaterCancelPutsBackThePrevious) {
    ctx.Connection.SelectedDataPath = "/d/0002";
    // Trace: the screen picks /d/0003, the opener answers ChooseAgain, the screen comes back and
    // is cancelled, then /d/0002 is opened; the result is 0 because the last screen was cancelled.
    choices = {{"/d/0003", 1}, {"", 2}};
    EXPECT_EQ(OpenDataSelection(ctx, "P", true, Opens({TOpenResult::ChooseAgain, TOpenResult::Opened})), 0);
    EXPECT_EQ(screens.size(), 2u);
    EXPECT_EQ(opened, (std::vector<std::string>{"/d/0003", "/d/0002"}));
    EXPECT_EQ(ctx.Selected.PreviousDataPath, "/d/0002");
}

TEST_F(DataSelectionStepTest, GivingUpLeavesNothingSelected) {
    choices = {{"/d/0003", 1}};
    // The opener itself clears the path, as one that gives up on the data set does.
    const auto giveUp = [this] {
        ctx.Connection.SelectedDataPath.clear();
        return TOpenResult::Cancelled;
    };
    EXPECT_EQ(OpenDataSelection(ctx, "P", true, giveUp), 0);
    EXPECT_EQ(ctx.Connection.SelectedDataPath, "");
    // Nothing chosen before and the screen cancelled: nothing is opened.
    screens.clear();
    choices = {{"", 2}};
    EXPECT_EQ(OpenDataSelection(ctx, "P", true, Opens({})), 0);
    EXPECT_TRUE(opened.empty());
}

// With false no screen is started and the already selected path is opened at once.
TEST_F(DataSelectionStepTest, WithoutTheScreenTheSelectedDataSetOpensDirectly) {
    ctx.Connection.SelectedDataPath = "/d/0004";
    EXPECT_EQ(OpenDataSelection(ctx, "P", false, Opens({TOpenResult::Opened})), 1);
    EXPECT_TRUE(screens.empty());
}

// The data set put back after a refused choice is looked for in its own data place again, not in
// the place the refused one was chosen in.
TEST_F(DataSelectionStepTest, TheDataSetPutBackKeepsItsDataPlace) {
    ctx.Connection.SelectedDataPath = "/d1/0002";
    ctx.Selected.DataPlaceRec = 1;
    choices = {{"/d3/0003", 1}, {"", 2}};
    // Wraps the scripted screen, captured by value so the new function does not call itself: a
    // choice also moves DataPlaceRec to 3.
    ctx.Frame.StartProcess = [this, screen = ctx.Frame.StartProcess](const std::string& name, int mode, const std::string& params) {
        const int result = screen(name, mode, params);
        if (result == 1) ctx.Selected.DataPlaceRec = 3;
        return result;
    };
    std::vector<int32_t> places;
    const auto open = [&] {
        places.push_back(ctx.Selected.DataPlaceRec);
        return places.size() == 1 ? TOpenResult::ChooseAgain : TOpenResult::Opened;
    };
    EXPECT_EQ(OpenDataSelection(ctx, "P", true, open), 0);
    // The refused choice is tried in place 3, the data set put back in place 1, its own.
    EXPECT_EQ(places, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(ctx.Connection.SelectedDataPath, "/d1/0002");
}
