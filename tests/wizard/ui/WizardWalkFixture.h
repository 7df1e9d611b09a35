#pragma once
// The wizard against the shared sample installation, logged on by the walk's stand-ins, with its
// message boxes answered by a script.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "SampleInstallationFixture.h"
#include "TempDir.h"
#include "WizardWalk.h"

namespace rendo::test {

class WizardWalkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        inst = &SampleInstallation::Get();
        walk.operatorCode = kSampleFullOperator;
        walk.password = inst->fullPassword;
    }

    //! A wizard stand-alone or called, logged on and showing "page1".
    std::unique_ptr<TForm1> Start(std::vector<std::string> args = {}) {
        auto form = std::make_unique<TForm1>(inst->ProgramFile(), args, walk.Screens());
        EXPECT_TRUE(form->Created());
        EXPECT_TRUE(form->Initialise());
        form->show();
        EXPECT_TRUE(WaitFor([&] { return walk.logons == 1; }));
        return form;
    }

    SampleInstallation* inst = nullptr;
    TempDir dir;
    TWizardWalk walk;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scopedBoxes{boxes};
};

}  // namespace rendo::test
