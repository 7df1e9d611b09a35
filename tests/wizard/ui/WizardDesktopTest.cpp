// The wizard as a user meets it on a real X server with the machine's own fonts: every text has the
// room it needs, no label breaks its text where the text does not, every window wears its own
// caption and lies within the screen, and every control has a name for a screen reader and is
// reached by the tab key. The offscreen platform and its one Japanese font hide these faults, so
// ctest runs this program under xvfb-run on the xcb platform, on common screens at their usual
// scales, and on a small screen, where every button must still be within reach.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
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
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "DataListConditions.h"
#include "QtMessageBoxes.h"
#include "SampleInstallationFixture.h"
#include "ScopedEnv.h"
#include "DataSelectionScreen.h"
#include "ProcessStarter.h"
#include "TAppIniCreateBox.h"
#include "TComputerBrowser.h"
#include "TDataPlaceManBox.h"
#include "TDataSentakuBox.h"
#include "TDataSyosaiInfoBox.h"
#include "TFiguresModel.h"
#include "TLogonBox.h"
#include "TReviewWindow.h"
#include "TxAnimeProgressDialog.h"
#include "WidgetDriver.h"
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

//! The width the widest of the lines that a label's text gives needs: a label narrower than that
//! breaks a line where the text does not, which in Japanese is inside a word.
int WidestLine(const QLabel* label) {
    int widest = 0;
    for (const QString& line : label->text().split('\n'))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    return widest;
}

//! Whether the whole of `window`, its frame included, lies within the free area of its screen.
bool WithinScreen(const QWidget* window) {
    return window->screen() && window->screen()->availableGeometry().contains(window->frameGeometry());
}

std::string Rect(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" + std::to_string(r.y());
}

//! The visible texts of `window` that lack the room they need, each with what it shows; and the
//! window itself when it reaches past the screen.
std::vector<std::string> Misfits(QWidget* window) {
    SettleLayouts(window);
    std::vector<std::string> found;
    if (!WithinScreen(window))
        found.push_back(Name(window) + " " + Rect(window->frameGeometry()) + " reaches past the screen " +
                        Rect(window->screen()->availableGeometry()));
    auto add = [&](QWidget* w, const QString& text, const std::string& why) {
        found.push_back(Name(w) + " \"" + text.toStdString() + "\" " + why);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            const QSize hint = label->sizeHint();
            if (label->wordWrap()) {
                if (const int need = WidestLine(label); need > label->contentsRect().width() - 2 * label->margin())
                    add(w, label->text(), "wraps on its own: its widest line needs " + std::to_string(need) + ", has " +
                                              std::to_string(label->contentsRect().width() - 2 * label->margin()));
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

//! A window of one size: the window manager is told that its least and its greatest size are the
//! same, and it offers no maximise box: the functions are listed, without resizing or maximising.
void ExpectFixedFrame(QWidget* window) {
    QApplication::processEvents();
    const std::string hints = XProperty(window, "WM_NORMAL_HINTS", "WM_SIZE_HINTS");
    ASSERT_GE(hints.size(), 9 * 4u);
    const auto* h = reinterpret_cast<const int32_t*>(hints.data());
    EXPECT_TRUE((h[0] & 16) && (h[0] & 32)) << "no least and greatest size";
    EXPECT_EQ(std::make_pair(h[5], h[6]), std::make_pair(h[7], h[8]));
    const std::string motif = XProperty(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 2 * 4u);
    const auto* m = reinterpret_cast<const uint32_t*>(motif.data());
    EXPECT_TRUE(m[0] & 1) << "every function allowed";
    EXPECT_FALSE(m[1] & (2 | 16)) << "resizing or maximising allowed";
}

//! The controls of `window` the tab key may stop at: shown, enabled and taking the focus by tab.
std::vector<QWidget*> TabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && w->window() == window && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            stops.push_back(w);
    return stops;
}

//! The controls of `window` that a screen reader cannot name, or that have nothing beside them to
//! say what they are for: every one needs a name, and one without its own text or a label beside
//! it (a buddy) a description too.
std::vector<std::string> Unnamed(QWidget* window) {
    std::vector<std::string> found;
    for (QWidget* w : TabStops(window)) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty()) {
            found.push_back(Name(w) + " has no accessible name");
            continue;
        }
        bool labelled = qobject_cast<QAbstractButton*>(w) != nullptr;
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->buddy() == w && l->isVisible()) labelled = true;
        if (!labelled && (!a || a->text(QAccessible::Description).trimmed().isEmpty()))
            found.push_back(Name(w) + " \"" + name.toStdString() + "\" has no label beside it and no description");
    }
    return found;
}

//! The controls of `window` that the tab key, pressed again and again from the control that has
//! the focus, never reaches.
std::vector<std::string> OutOfTabReach(QWidget* window) {
    const std::vector<QWidget*> stops = TabStops(window);
    std::vector<QWidget*> reached;
    if (!window->focusWidget() && !stops.empty()) stops.front()->setFocus(Qt::TabFocusReason);
    for (size_t i = 0; i < 2 * stops.size() + 2; ++i) {
        QWidget* focused = window->focusWidget();
        if (!focused) break;
        reached.push_back(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    std::vector<std::string> found;
    for (QWidget* w : stops)
        if (std::find(reached.begin(), reached.end(), w) == reached.end()) found.push_back(Name(w) + " is never reached by tab");
    return found;
}

//! The buttons of `window` that cannot be brought into view: outside the window, or in a part
//! that scrolls and cannot be scrolled to them.
std::vector<std::string> OutOfReach(QWidget* window) {
    SettleLayouts(window);
    std::vector<std::string> found;
    if (!WithinScreen(window)) found.push_back(Name(window) + " " + Rect(window->frameGeometry()) + " reaches past the screen");
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || b->window() != window) continue;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(b, 0, 0);
        QApplication::processEvents();
        const QRect at(b->mapTo(window, QPoint()), b->size());
        bool shown = window->rect().contains(at);
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            shown = shown && QRect(p->mapTo(window, QPoint()), p->size()).contains(at);
        if (!shown) found.push_back(Name(b) + " \"" + b->text().toStdString() + "\" cannot be brought into view");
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
            // The logon's and the data selection's windows are the walk's to check and close.
            if (qobject_cast<TAppIniCreateBox*>(modal) || qobject_cast<TComputerBrowser*>(modal) ||
                qobject_cast<TDataSentakuBox*>(modal) || qobject_cast<TDataSyosaiInfoBox*>(modal))
                return;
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

    //! A window as it is shown: its caption, and on a screen that holds it whole, every text in its
    //! room, every control named and reached by tab; on a small screen, every button within reach.
    void Check(QWidget* window, const char* caption, const char* picture = nullptr) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(ShownCaption(window), caption);
        if (smallScreen) {
            EXPECT_EQ(OutOfReach(window), std::vector<std::string>{});
            return;
        }
        EXPECT_EQ(Misfits(window), std::vector<std::string>{});
        EXPECT_EQ(Unnamed(window), std::vector<std::string>{});
        EXPECT_EQ(OutOfTabReach(window), std::vector<std::string>{});
        if (picture) Shot(window, picture);
    }

    //! The logon stand-in shows the real logon window first, and the server settings and the
    //! computer browser behind its buttons; the data selection is the real screen, started by its
    //! name, with its details behind "情報", and it chooses the first line with F12.
    TWizardScreens Screens() {
        TWizardScreens screens = walk.Screens();
        screens.Logon = [this, logon = screens.Logon](QWidget* owner, TSessionContext& ctx) {
            {
                TLogonBox box(owner, ctx, [&](QWidget* settingsOwner) {
                    TAppIniCreateBox settings(settingsOwner, ctx);
                    test::WhenModalOfTypeOpens<TAppIniCreateBox>([&](TAppIniCreateBox* shown) {
                        Check(shown, "データサーバーの設定");
                        ExpectFixedFrame(shown);
                        test::WhenModalOfTypeOpens<TComputerBrowser>([&](TComputerBrowser* browser) {
                            Check(browser, "コンピュータの参照");
                            ExpectFixedFrame(browser);
                            seenDialogs.push_back("コンピュータの参照");
                            browser->reject();
                        });
                        shown->BrowseButton()->click();
                        seenDialogs.push_back("データサーバーの設定");
                        shown->reject();
                    });
                    settings.exec();
                });
                box.show();
                Check(&box, "ログイン");
                box.ClientServerButton()->click();
                box.ServerSettingsButton()->click();
                box.StandAloneButton()->click();
            }
            return logon(owner, ctx);
        };
        screens.StartProcess = [this](const std::string& name, int mode, const std::string& params) {
            TSessionContext& ctx = *walk.ctx;
            test::WhenModalOfTypeOpens<TDataSentakuBox>([&](TDataSentakuBox* selection) {
                selection->Grid()->setCurrentCell(0, 2);
                Check(selection, "データ選択");
                ExpectFixedFrame(selection);
                seenDialogs.push_back("データ選択");
                test::WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
                    Check(details, "データの詳細情報");
                    ExpectFixedFrame(details);
                    seenDialogs.push_back("データの詳細情報");
                    details->CancelButton()->click();
                });
                QTest::mouseClick(selection->InfoButton(), Qt::LeftButton);
                // The places of a data server: the window that "設定" opens there.
                TDataPlaceManBox places(selection, ctx);
                places.LoadPlaces();
                places.show();
                Check(&places, "データの場所の設定");
                places.close();
                selection->Grid()->setCurrentCell(0, 2);
                selection->ChooseButton()->click();
            });
            return StartProcessScreen(name, mode, params);
        };
        return screens;
    }

    //! The wizard as the program starts it, logged on and showing its first page.
    std::unique_ptr<TForm1> Start(std::vector<std::string> args = {}) {
        auto form = std::make_unique<TForm1>(inst->ProgramFile(), args, Screens());
        EXPECT_TRUE(form->Created());
        RegisterDataSelectionScreen(form->Context());
        EXPECT_TRUE(form->Initialise());
        form->show();
        EXPECT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
        return form;
    }

    bool smallScreen = false;
    std::vector<std::string> seenDialogs;
    test::SampleInstallation* inst = nullptr;
    test::TempDir dir;
    test::TWizardWalk walk;
    QtMessageBoxes windows;
    ScopedMessageBoxes scopedBoxes{windows};
};

}  // namespace

TEST_F(WizardDesktopTest, EveryWindowOfTheWalkFitsItsTextsAndWearsItsCaption) {
    TModalWatch watch;
    const std::unique_ptr<TForm1> started = Start();
    TForm1& form = *started;
    const QString title = form.windowTitle();
    watch.expectedBoxCaption = title;
    EXPECT_EQ(ShownCaption(&form), title.toStdString());
    ExpectFixedFrame(&form);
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
        Check(&form, title.toUtf8().constData(), picture);
        if (std::string(page) != "page5") test::Next(form);
    }

    // The review: a window of its own that the user may resize, every caption and every figure whole.
    bool reviewChecked = false;
    watch.review = [&](TReviewWindow& review) {
        reviewChecked = true;
        EXPECT_EQ(ShownCaption(&review), "内容確認");
        EXPECT_EQ(Unnamed(&review), std::vector<std::string>{});
        EXPECT_EQ(OutOfTabReach(&review), std::vector<std::string>{});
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
    EXPECT_EQ(seenDialogs, (std::vector<std::string>{"コンピュータの参照", "データサーバーの設定", "データ選択", "データの詳細情報"}));
}

// A screen smaller than the windows need (1280 × 800 at scale 2 leaves 640 × 400): every window
// opens within it, and each of its buttons can be scrolled to.
TEST_F(WizardDesktopTest, OnASmallScreenEveryWindowOpensWithinItAndEveryButtonIsWithinReach) {
    smallScreen = true;
    TModalWatch watch;
    const std::unique_ptr<TForm1> form = Start();
    const std::string title = form->windowTitle().toStdString();
    for (const char* page : {"page1", "page2", "page3", "page4", "page5"}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(form->Wizard()->CurrentPageName().toStdString(), page);
        if (std::string(page) == "page2") form->OpenDataButton()->click();
        if (std::string(page) == "page4") form->FileEdit()->setText(QString::fromStdString(dir.File("small.xml")));
        Check(form.get(), title.c_str());
        if (std::string(page) != "page5") test::Next(*form);
    }
    EXPECT_EQ(seenDialogs, (std::vector<std::string>{"コンピュータの参照", "データサーバーの設定", "データ選択", "データの詳細情報"}));
    form->CloseByProgram();
}

TEST_F(WizardDesktopTest, CalledByTheTaxProductTheFirstPageFitsToo) {
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    const std::unique_ptr<TForm1> form = Start({"4321,32769,7," + dir.File("called.xml")});
    EXPECT_TRUE(form->PageText("Label1a")->text().endsWith("へデータの連動をおこないます。"));
    Check(form.get(), form->windowTitle().toUtf8().constData());
    form->CloseByProgram();
}

TEST_F(WizardDesktopTest, EnterInTheFileFieldStepsForward) {
    TModalWatch watch;
    TForm1 form(inst->ProgramFile(), {}, walk.Screens());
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
