// The wizard as a user meets it on a real X server with the machine's own fonts: every text has the
// room it needs and every window wears its own caption, with nothing added by the toolkit. The
// offscreen platform and its one Japanese font hide both faults, so ctest runs this program under
// xvfb-run on the xcb platform, at scale 1 and at scale 2.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "DataListConditions.h"
#include "QtMessageBoxes.h"
#include "SampleInstallationFixture.h"
#include "ScopedEnv.h"
#include "TAppIniCreateBox.h"
#include "TDataPlaceManBox.h"
#include "TDataSentakuBox.h"
#include "TDataSyosaiInfoBox.h"
#include "TFiguresModel.h"
#include "TLogonBox.h"
#include "TReviewWindow.h"
#include "TxAnimeProgressDialog.h"
#include "WizardWalk.h"

namespace rendo {
namespace {

//! The X property `name` of `window` as UTF-8 text: what the window manager puts in the title bar.
std::string XProperty(QWidget* window, const char* name, const char* type) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !c) return "(no X connection)";
    auto atom = [c](const char* n) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(n), n), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), atom(name), atom(type), 0, 1024), nullptr);
    std::string value = r ? std::string(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r)) : "";
    std::free(r);
    return value;
}

std::string ShownCaption(QWidget* window) {
    QApplication::processEvents();
    return XProperty(window, "_NET_WM_NAME", "UTF8_STRING");
}

//! With RENDO_SCREENSHOT_DIR set (scripts/screenshots), keeps a picture of the window as it is now.
void Shot(QWidget* window, const std::string& name) {
    if (const char* folder = std::getenv("RENDO_SCREENSHOT_DIR")) {
        EXPECT_TRUE(window->grab().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png"));
    }
}

std::string Name(QWidget* w) {
    return (w->metaObject()->className() + std::string(" ") + w->objectName().toStdString());
}

//! Whether a button's text has room inside the part of the button that the style draws it in.
bool ButtonTextFits(QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int used = 0;
    if (qobject_cast<QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (!qobject_cast<QPushButton*>(b)) {
        return b->sizeHint().width() <= b->width();
    }
    if (!b->icon().isNull()) used = b->iconSize().width() + 4;
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    return text.width() + used <= room.width() && text.height() <= room.height() + 2;
}

//! Lets the layouts of `window` settle: they do in steps, each posted to the next level up, and on
//! a real X server a size comes back from the server when it likes. Settled is when the posted
//! requests are done and no geometry changed over a few turns of the event loop.
void SettleLayouts(QWidget* window) {
    auto geometries = [window] {
        std::vector<QRect> all{window->geometry()};
        for (const QWidget* w : window->findChildren<QWidget*>()) all.push_back(w->geometry());
        return all;
    };
    std::vector<QRect> before = geometries();
    for (int still = 0, turns = 0; still < 3 && turns < 6000; ++turns) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(5);
        std::vector<QRect> now = geometries();
        still = now == before ? still + 1 : 0;
        before = std::move(now);
    }
}

//! The visible texts of `window` that lack the room they need, each with what it shows.
std::vector<std::string> Misfits(QWidget* window) {
    SettleLayouts(window);
    std::vector<std::string> found;
    auto add = [&](QWidget* w, const QString& text, const std::string& why) {
        found.push_back(Name(w) + " \"" + text.toStdString() + "\" " + why);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            const QSize hint = label->sizeHint();
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height()) add(w, label->text(), "wraps below its height");
            } else if (hint.width() > label->width() || hint.height() > label->height()) {
                add(w, label->text(), "needs " + std::to_string(hint.width()) + "x" + std::to_string(hint.height()) + ", has " +
                                          std::to_string(label->width()) + "x" + std::to_string(label->height()));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            if (!ButtonTextFits(button)) add(w, button->text(), "text wider than the button");
        } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
            if (group->minimumSizeHint().width() > group->width()) add(w, group->title(), "title wider than the group");
        } else {
            continue;
        }
        // A widget that reaches past its parent is cut off by it.
        if (QWidget* parent = w->parentWidget(); parent && !parent->rect().contains(w->geometry()))
            add(w, {}, "reaches past its parent");
    }
    return found;
}

//! Checks every modal window that opens (the message boxes, the dialogs run with exec()) and
//! closes it the way the escape key would.
struct TModalWatch {
    QString expectedBoxCaption;
    std::vector<std::string> seen;
    //! Looks at the review window before it is closed.
    std::function<void(TReviewWindow&)> review;
    QTimer timer;

    TModalWatch() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A closed window is hidden at once, so the next one seen is a new one.
            if (!modal || !modal->isVisible()) return;
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box || modal->objectName() == "FactsBox") {
                EXPECT_EQ(ShownCaption(modal), expectedBoxCaption.toStdString()) << (box ? box->text().toStdString() : "");
                EXPECT_EQ(Misfits(modal), std::vector<std::string>{});
            }
            if (auto* window = qobject_cast<TReviewWindow*>(modal); window && review) {
                timer.stop();
                review(*window);
                timer.start();
            }
            seen.push_back(modal->windowTitle().toStdString());
            modal->close();
        });
        timer.start();
    }
};

class WizardDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.File("settings")));
        inst = &test::SampleInstallation::Get();
        walk.operatorCode = kSampleFullOperator;
        walk.password = inst->fullPassword;
    }

    //! The logon and data selection stand-ins show the real windows first and check them.
    TWizardScreens Screens() {
        TWizardScreens screens = walk.Screens();
        screens.Logon = [this, logon = screens.Logon](QWidget* owner, TSessionContext& ctx) {
            {
                TLogonBox box(owner, ctx, {});
                box.show();
                EXPECT_EQ(ShownCaption(&box), "ログイン");
                EXPECT_EQ(Misfits(&box), std::vector<std::string>{});
                TAppIniCreateBox settings(&box, ctx);
                settings.show();
                EXPECT_EQ(ShownCaption(&settings), "データサーバーの設定");
                EXPECT_EQ(Misfits(&settings), std::vector<std::string>{});
            }
            return logon(owner, ctx);
        };
        screens.StartProcess = [this, start = screens.StartProcess](const std::string& name, int mode, const std::string& params) {
            TSessionContext& ctx = *walk.ctx;
            const TDataSelectionParams p = ParseDataSelectionParams({"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9"});
            TDataSentakuBox selection(nullptr, ctx, p);
            selection.LoadList();
            selection.show();
            selection.Grid()->setCurrentCell(0, 2);
            EXPECT_EQ(ShownCaption(&selection), "データ選択");
            EXPECT_EQ(Misfits(&selection), std::vector<std::string>{});
            TDataSyosaiInfoBox details(&selection, ctx, {ctx.Connection.SysDir + "/0001", "サンプル商事", 0, false});
            details.show();
            EXPECT_EQ(ShownCaption(&details), "データの詳細情報");
            EXPECT_EQ(Misfits(&details), std::vector<std::string>{});
            TDataPlaceManBox places(&selection, ctx);
            places.LoadPlaces();
            places.show();
            EXPECT_EQ(ShownCaption(&places), "データの場所の設定");
            EXPECT_EQ(Misfits(&places), std::vector<std::string>{});
            return start(name, mode, params);
        };
        return screens;
    }

    test::SampleInstallation* inst = nullptr;
    test::TempDir dir;
    test::TWizardWalk walk;
    QtMessageBoxes windows;
    ScopedMessageBoxes scopedBoxes{windows};
};

}  // namespace

TEST_F(WizardDesktopTest, EveryWindowOfTheWalkFitsItsTextsAndWearsItsCaption) {
    TModalWatch watch;
    TForm1 form(inst->ProgramFile(), {}, Screens());
    ASSERT_TRUE(form.Created());
    ASSERT_TRUE(form.Initialise());
    const QString title = form.windowTitle();
    watch.expectedBoxCaption = title;
    form.show();
    ASSERT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
    EXPECT_EQ(ShownCaption(&form), title.toStdString());
    // A fixed window: the window manager is told its least and its greatest size are the same.
    const std::string hints = XProperty(&form, "WM_NORMAL_HINTS", "WM_SIZE_HINTS");
    ASSERT_GE(hints.size(), 9 * 4u);
    const auto* h = reinterpret_cast<const int32_t*>(hints.data());
    EXPECT_TRUE((h[0] & 16) && (h[0] & 32)) << "no least and greatest size";
    EXPECT_EQ(std::make_pair(h[5], h[6]), std::make_pair(h[7], h[8]));
    // And it offers no maximise box: the functions are listed, without resizing or maximising.
    const std::string motif = XProperty(&form, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 2 * 4u);
    const auto* m = reinterpret_cast<const uint32_t*>(motif.data());
    EXPECT_TRUE(m[0] & 1) << "every function allowed";
    EXPECT_FALSE(m[1] & (2 | 16)) << "resizing or maximising allowed";
    EXPECT_GE(form.width(), 500);
    EXPECT_GE(form.height(), 390);

    const std::pair<const char*, const char*> pages[] = {{"page1", "wizard-page1-welcome"}, {"page2", "wizard-page2-data"},
                                                         {"page3", "wizard-page3-conditions"}, {"page4", "wizard-page4-file"},
                                                         {"page5", "wizard-page5-summary"}};
    for (const auto& [page, picture] : pages) {
        SCOPED_TRACE(page);
        ASSERT_EQ(form.Wizard()->CurrentPageName().toStdString(), page);
        if (std::string(page) == "page2") {
            form.OpenDataButton()->click();
            ASSERT_GT(form.DataGrid()->rowCount(), 1);
            SettleLayouts(&form);
            EXPECT_EQ(form.DataGrid()->verticalScrollBar()->maximum(), 0) << "the data grid scrolls";
            EXPECT_EQ(form.DataGrid()->horizontalScrollBar()->maximum(), 0) << "the data grid scrolls";
            EXPECT_LE(form.DataGrid()->horizontalHeader()->length(), form.DataGrid()->viewport()->width()) << "the columns are cut off";
            for (QWidget* w = form.DataGrid(); w != &form; w = w->parentWidget())
                EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << Name(w) << " reaches past its parent";
            for (int r = 0; r < form.DataGrid()->rowCount(); ++r) {
                const QModelIndex value = form.DataGrid()->model()->index(r, 1);
                EXPECT_GE(form.DataGrid()->columnWidth(1), form.DataGrid()->sizeHintForIndex(value).width())
                    << value.data().toString().toStdString() << " is cut short";
            }
        }
        if (std::string(page) == "page4") form.FileEdit()->setText(QString::fromStdString(dir.File("desktop.xml")));
        EXPECT_EQ(Misfits(&form), std::vector<std::string>{});
        Shot(&form, picture);
        if (std::string(page) != "page5") test::Next(form);
    }

    // The review: a window of its own that the user may resize, every caption and every figure whole.
    bool reviewChecked = false;
    watch.review = [&](TReviewWindow& review) {
        reviewChecked = true;
        EXPECT_EQ(ShownCaption(&review), "内容確認");
        const std::string sizeHints = XProperty(&review, "WM_NORMAL_HINTS", "WM_SIZE_HINTS");
        ASSERT_GE(sizeHints.size(), 9 * 4u);
        const auto* least = reinterpret_cast<const int32_t*>(sizeHints.data());
        EXPECT_FALSE((least[0] & 32) && least[7] == least[5] && least[8] == least[6]) << "the window cannot be resized";
        QTableView* findings = review.Findings();
        const QModelIndex finding = findings->model()->index(0, 1);
        QTest::mouseClick(findings->viewport(), Qt::LeftButton, {}, findings->visualRect(finding).center());
        EXPECT_EQ(Misfits(&review), std::vector<std::string>{});
        for (int r = 0; r < findings->model()->rowCount(); ++r) {
            const QModelIndex text = findings->model()->index(r, 1);
            EXPECT_GE(findings->columnWidth(1), findings->sizeHintForIndex(text).width())
                << text.data().toString().toStdString() << " is cut short";
        }
        // Every row, the sub-accounts included: the widest figure of each column has its room.
        QTreeView* figures = review.Figures();
        const QAbstractItemModel& model = *figures->model();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (c == TFiguresModel::Name) continue;  // takes the room the others leave
            EXPECT_GE(figures->columnWidth(c), figures->header()->sectionSizeHint(c)) << "caption " << c << " is cut short";
            for (int a = 0; a < model.rowCount(); ++a) {
                const QModelIndex account = model.index(a, c);
                EXPECT_GE(figures->columnWidth(c), figures->sizeHintForIndex(account).width()) << account.data().toString().toStdString();
                for (int k = 0; k < model.rowCount(account.siblingAtColumn(0)); ++k) {
                    const QModelIndex sub = model.index(k, c, account.siblingAtColumn(0));
                    EXPECT_GE(figures->columnWidth(c), figures->sizeHintForIndex(sub).width()) << sub.data().toString().toStdString();
                }
            }
        }
        EXPECT_LE(figures->header()->length(), figures->viewport()->width()) << "the columns are cut off";
        Shot(&review, "wizard-review");
    };
    form.InspectButton()->click();
    EXPECT_TRUE(reviewChecked);

    bool progressChecked = false;
    QTimer::singleShot(0, &form, [&] {
        TxAnimeProgressDialog* progress = form.Progress();
        if (!progress->IsOpen()) return;
        progressChecked = true;
        EXPECT_EQ(ShownCaption(progress->Form()), "連動データの作成中");
        EXPECT_EQ(Misfits(progress->Form()), std::vector<std::string>{});
        Shot(progress->Form(), "wizard-progress");
    });
    test::Next(form);
    EXPECT_TRUE(test::WaitFor([&] { return !form.isVisible(); }));
    EXPECT_TRUE(progressChecked);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"内容確認", title.toStdString()}))
        << "the review, and the box that says the file was made";
}

TEST_F(WizardDesktopTest, CalledByTheTaxProductTheFirstPageFitsToo) {
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    TForm1 form(inst->ProgramFile(), {"4321,32769,7," + dir.File("called.xml")}, Screens());
    ASSERT_TRUE(form.Created());
    ASSERT_TRUE(form.Initialise());
    form.show();
    ASSERT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
    EXPECT_TRUE(form.PageText("Label1a")->text().endsWith("へデータの連動をおこないます。"));
    EXPECT_EQ(Misfits(&form), std::vector<std::string>{});
    EXPECT_EQ(ShownCaption(&form), form.windowTitle().toStdString());
    form.CloseByProgram();
}

TEST_F(WizardDesktopTest, EnterInTheFileFieldStepsForward) {
    TModalWatch watch;
    TForm1 form(inst->ProgramFile(), {}, Screens());
    ASSERT_TRUE(form.Initialise());
    form.show();
    ASSERT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
    test::Next(form);
    form.OpenDataButton()->click();
    test::Next(form);
    test::Next(form);
    ASSERT_EQ(form.Wizard()->CurrentPageName().toStdString(), "page4");
    form.FileEdit()->setText(QString::fromStdString(dir.File("enter.xml")));
    // The main keyboard's Enter and the keypad's.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(key);
        form.FileEdit()->setFocus();
        QTest::keyClick(form.FileEdit(), key, modifiers);
        EXPECT_EQ(form.Wizard()->CurrentPageName().toStdString(), "page5");
        form.BackButton()->click();
    }
    form.CloseByProgram();
}

}  // namespace rendo

int main(int argc, char** argv) {
    // The machine's own fonts and platform: nothing set here that a user's desktop would not set.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
