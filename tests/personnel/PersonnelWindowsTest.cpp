/*
 * Drives the personnel register, the terminal chooser and the users window together against the
 * emulator terminal of a PersonnelRig. ModalScript answers the modal dialogs a click opens: before
 * the click it arms a zero timer whose poll runs inside each dialog's event loop. The poll matches
 * the active modal dialog's object name to the next expected step, runs that step, and checks
 * afterwards that the dialog closed. The fixture's create() builds the rig and the three windows,
 * hands the chooser and users window to the register, and shows it. Tests then cover layout,
 * editing and saving, ticks and menus, fetching from and sending to the terminal, error order, and
 * progress during long runs.
 */
#include "app/Startup.h"
#include "app/ui/AnaForm.h"
#include "admin/ui/ZamanAyarForm.h"
#include "diag/ui/MusveddeForm.h"
#include "personnel/EnrolmentFile.h"
#include "personnel/UserFetch.h"
#include "personnel/ui/CihazSecimForm.h"
#include "personnel/ui/PersonelForm.h"
#include "personnel/ui/PersonelSecimForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataNavigator.h"
#include "terminal/TSBXPC.h"
#include "tests/admin/DialogWatch.h"
#include "tests/personnel/PersonnelRig.h"
#include "tests/support/CaseName.h"
#include "tests/support/PrintQt.h"
#include "tests/support/RefusingPort.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace tavlo::test {
namespace {

// User 7 has three fingers under enrolment numbers 0, 1 and 6, an admin
// with a password; user 8 one finger, disabled, without a password.
const QByteArray kUsers = "user\tenrolment\tprivilege\tenabled\tpassword\tdata\n"
                          "7\t0\t3\t1\t1234\t5,6,7\n"
                          "7\t1\t3\t1\t1234\t8,9\n"
                          "7\t6\t3\t1\t1234\t-2147483648,0,2147483647\n"
                          "8\t0\t0\t0\t0\t11\n";

// The first line of the saved personnel file: tab-separated field names ended by CR LF, which each
// expected file starts with.
constexpr auto kHeader = "PersonelNo\tKartNo\tYetki\tSifre\tIzinDurum\tSecim\r\n";

// Answers the modal windows that one click opens, in the order they come
// up: each step names the window it waits for and what to do in it.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QDialog&)>;

    // Steps must be queued before click(); returning *this lets a test chain them in the order the
    // windows appear.
    ModalScript& then(const char* window, Step step)
    {
        steps_.push_back({QString::fromLatin1(window), std::move(step)});
        return *this;
    }

    // The button's click blocks in the first dialog's exec, so polling must already be armed to
    // run inside that loop.
    void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        arm();
        // While this is set the poll keeps re-arming even with no steps left, so a window past the
        // last step is still caught.
        clicking_ = true;
        button->click();
        clicking_ = false;
        // A window that never came: the steps left say which.
        QCoreApplication::processEvents();
    }

    bool finished() const { return steps_.empty(); }
    QStringList shown;

private:
    struct Pending {
        QString window;
        Step step;
    };

    // With this as the timer's context, a pending poll is dropped if the script is destroyed
    // first.
    void arm() { QTimer::singleShot(0, this, [this] { poll(); }); }

    void poll()
    {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A window whose step runs still (its event loop runs during a
        // copy) is in hand.
        const bool up = window && window->isVisible() && !inHand_.contains(window);
        // An unexpected or out-of-order window fails the test and is rejected, so its exec returns
        // instead of waiting forever.
        if (up && (steps_.empty() || window->objectName() != steps_.front().window)) {
            // A window the script does not expect would hold the test.
            ADD_FAILURE() << "unexpected window " << window->objectName().toStdString();
            window->done(QDialog::Rejected);
            return;
        }
        if (!up) {
            // The poll count is kept over the script's whole life. Past 100000 polls it stops
            // re-arming, so a window that never comes ends the wait with steps left, and
            // finished() reports it.
            if ((clicking_ || !steps_.empty()) && ++polls_ < 100000)
                arm();
            return;
        }
        // The step is taken off before it runs, so a window opened from inside the step is matched
        // against the following step.
        Pending next = std::move(steps_.front());
        steps_.pop_front();
        shown << window->objectName();
        // Re-armed before the step, since the step may itself block in a nested dialog or a long
        // copy whose loop must keep being polled.
        arm();
        inHand_.append(window);
        next.step(*window);
        inHand_.removeAll(window);
        // Every step ends its window; one left open would hold the test.
        QTimer::singleShot(0, window, [window] {
            if (!window->isVisible())
                return;
            ADD_FAILURE() << window->objectName().toStdString() << " stayed open";
            window->done(QDialog::Rejected);
        });
    }

    std::deque<Pending> steps_;
    int polls_ = 0;
    bool clicking_ = false;
    QList<QDialog*> inHand_;
};

// Records a failure instead of asserting so it works in functions that return a value; the caller
// then gets nullptr.
template <typename T>
T* part(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "no control named " << name << " in " << window.objectName().toStdString();
    return found;
}

// Walks sections in visual order and maps each to its logical index for the hidden check and
// caption, giving captions as the user sees them.
QStringList visibleCaptions(DataGrid& grid)
{
    QStringList captions;
    QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << grid.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return captions;
}

// The register grid and the buffer grid name their tick column differently, chosen by the grid's
// object name; the tick goes through the model's check-state role.
void tick(DataGrid& grid, int row, bool ticked)
{
    const int column = grid.columnOf(grid.objectName() == "PersonelGrid" ? "v_PersonelSecim"
                                                                          : "v_PerTamponSecim");
    ASSERT_GE(column, 0);
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(row, column),
                                      ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

using emulator::EnrolmentTable;


// The personnel register with its chooser and users window, as the
// start-up hands them over, on a terminal list whose current row is the
// emulator.
class PersonnelWindows : public testing::Test {
protected:
    // The register needs its chooser and users window before it is shown, and the grid is looked
    // up only once the form is exposed.
    void create(const QByteArray& users = kUsers, const QStringList& faults = {})
    {
        rig = std::make_unique<PersonnelRig>(users, faults);
        form = std::make_unique<TPersonelForm>(rig->context);
        chooser = std::make_unique<TCihazSecimForm>(rig->context);
        usersWindow = std::make_unique<TPersonelSecimForm>(rig->context);
        form->useWindows(*chooser, *usersWindow);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        grid = part<DataGrid>(*form, "PersonelGrid");
    }

    QPushButton* button(const char* name) { return part<QPushButton>(*form, name); }
    QToolButton* navigator(const char* name)
    {
        return part<QToolButton>(*part<DataNavigator>(*form, "cxDBNavigator1"), name);
    }

    // Whether the register's control still holds a link to the terminal.
    bool formLinked() const
    {
        // Only whether the status call succeeds counts; the value read is thrown away.
        qint32 value = 0;
        return form->CC().GetStatusValue(LiveTerminal::kMachine, 8, value);
    }
    QByteArray savedFile() const { return rig->application.read(ProgramContext::kPersonnelFile); }
    bool saved() const { return rig->application.exists(ProgramContext::kPersonnelFile); }
    QStringList enrolmentFiles() const
    {
        // Only files count, so a directory with a matching name is left out. Name order is
        // textual, so "Parmak-7-10.Piz" would sort before "Parmak-7-2.Piz".
        return QDir(rig->application.file("Data")).entryList({"Parmak-*"}, QDir::Files, QDir::Name);
    }

    // "Cihazdan Al": the chooser answered with its OK button, then `inUsers`
    // in the users window.
    void fetch(ModalScript::Step inUsers)
    {
        script.then("CihazSecimForm", [](QDialog& w) { part<QPushButton>(w, "GonderButon")->click(); })
            .then("PersonelSecimForm", std::move(inUsers));
        script.click(button("AlButon"));
        // The names of the windows that did come are printed to show where the script stopped.
        EXPECT_TRUE(script.finished()) << script.shown.join(", ").toStdString();
    }

    std::unique_ptr<PersonnelRig> rig;
    std::unique_ptr<TPersonelForm> form;
    std::unique_ptr<TCihazSecimForm> chooser;
    std::unique_ptr<TPersonelSecimForm> usersWindow;
    DataGrid* grid = nullptr;
    ModalScript script;
};

TEST_F(PersonnelWindows, RegisterOpensFromTheMainWindowWithItsColumnsAndButtons)
{
    create();
    rig->data.CihazTable.SaveTableFile(rig->context.terminalListFile());
    ControlProbe probe;
    TAnaForm main(rig->context, probe);
    // Yetki 2, İzinDurum 1 and Secim 1 in this row are what the grid shows below as "Kayıtçı",
    // "İzinli" and a tick.
    rig->addPeople({{5, 50, 2, 55, 1, 1}});
    TZamanAyarForm clock(rig->context);
    TMusveddeForm scratch(rig->context);
    main.useWindows(*form, clock, scratch);
    // Hidden so the main window can open the register itself, as the modal the script waits for.
    form->hide();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.findChild<QTabWidget*>("Sayfalar")->setCurrentIndex(2);
    auto* open = main.findChild<QPushButton*>("PersonelKayitButon");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());

    script.then("PersonelForm", [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Personel Kayıtları"));
        EXPECT_EQ(w.size(), QSize(614, 374));
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(visibleCaptions(*grid),
                  (QStringList{"Personel No", "Kart No", "Yetki", QStringLiteral("Şifre"),
                               QStringLiteral("İzin Durumu"), QStringLiteral("Seçim")}));
        const QAbstractItemModel& m = *grid->model();
        EXPECT_EQ(m.index(0, grid->columnOf("v_PersonelYetki")).data().toString(), QStringLiteral("Kayıtçı"));
        EXPECT_EQ(m.index(0, grid->columnOf("v_PersonelIzinDurum")).data().toString(), QStringLiteral("İzinli"));
        EXPECT_EQ(m.index(0, grid->columnOf("v_PersonelSecim")).data(Qt::CheckStateRole), Qt::Checked);
        EXPECT_EQ(part<QPushButton>(w, "KaydetButon")->text(), QStringLiteral("Değişiklikleri Diske Kaydet"));
        EXPECT_EQ(part<QPushButton>(w, "GonderButon")->text(), QStringLiteral("Cihazlara Gönder"));
        EXPECT_EQ(part<QPushButton>(w, "AlButon")->text(), "Cihazdan Al");
        EXPECT_FALSE(part<QProgressBar>(w, "Ilerleme")->isVisible());
        w.close();
    });
    script.click(open);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(main.terminalBusy());
    EXPECT_TRUE(rig->dialogs.errors.isEmpty()) << rig->dialogs.errors.join('\n').toStdString();
}

// A row inserted with the navigator, one number typed and posted into its
// cell, the next one typed and its cell still open: the save stores both.
TEST_F(PersonnelWindows, SaveStoresAHalfEditedRowExactly)
{
    create();
    rig->addPeople({{5, 50, 1, 55, 1, 0}});
    QToolButton* insert = navigator("InsertButton");
    QToolButton* post = navigator("PostButton");
    EXPECT_FALSE(post->isEnabled());
    insert->click();
    ASSERT_EQ(rig->data.PersonelTable.state(), Table::State::Insert);
    EXPECT_TRUE(post->isEnabled());

    QAbstractItemModel& m = *grid->model();
    // Row 1 is the navigator's new row; this value is posted into its cell through the model.
    ASSERT_TRUE(m.setData(m.index(1, grid->columnOf("v_PersonelPersonelNo")), 12));
    const QModelIndex kart = m.index(1, grid->columnOf("v_PersonelKartNo"));
    grid->setCurrentIndex(kart);
    grid->edit(kart);
    QWidget* editor = grid->indexWidget(kart);
    ASSERT_NE(editor, nullptr);
    // Keys are typed into the open editor without committing, so "34" exists only in the editor
    // when the save runs.
    QTest::keyClicks(editor, "34");
    ASSERT_EQ(rig->data.PersonelTable.state(), Table::State::Insert) << "nothing posted yet";

    button("KaydetButon")->click();

    // The second line shows the save committed the open editor and posted the row, with four empty
    // fields.
    EXPECT_EQ(savedFile(), QByteArray(kHeader) + "5\t50\t1\t55\t1\t0\r\n12\t34\t\t\t\t\r\n");
    EXPECT_EQ(rig->data.PersonelTable.state(), Table::State::Browse);
    EXPECT_FALSE(post->isEnabled());
    EXPECT_TRUE(rig->dialogs.messages.isEmpty());
    EXPECT_TRUE(rig->dialogs.errors.isEmpty()) << rig->dialogs.errors.join('\n').toStdString();
}

// A tick posts the row at once, even one the navigator is inserting; the
// file waits for the save. Delete asks first and only Yes deletes.
TEST_F(PersonnelWindows, TickPostsAtOnceAndDeleteAsksFirst)
{
    create();
    rig->addPeople({{5, 50, 1, 55, 1, 0}});
    navigator("InsertButton")->click();
    // The new row has only its tick, so it is posted with Secim 1 and every other field empty.
    tick(*grid, 1, true);
    EXPECT_EQ(rig->data.PersonelTable.state(), Table::State::Browse);
    EXPECT_EQ(rig->people(), (std::vector<PersonRow>{{5, 50, 1, 55, 1, 0}, {{}, {}, {}, {}, {}, 1}}));
    EXPECT_FALSE(saved());

    // The first delete is answered No and the second Yes; both questions are still recorded.
    rig->dialogs.nextWarningAnswers = {false, true};
    navigator("DeleteButton")->click();
    EXPECT_EQ(rig->data.PersonelTable.rowCount(), 2);
    navigator("DeleteButton")->click();
    EXPECT_EQ(rig->people(), (std::vector<PersonRow>{{5, 50, 1, 55, 1, 0}}));
    EXPECT_EQ(rig->dialogs.warnings, QStringList(2, QString::fromUtf8(DataNavigator::kDeleteQuestion)));

    // Cancel after an edit must throw away the typed Sifre 99.
    navigator("EditButton")->click();
    ASSERT_EQ(rig->data.PersonelTable.state(), Table::State::Edit);
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, grid->columnOf("v_PersonelSifre")), 99));
    navigator("CancelButton")->click();
    EXPECT_EQ(rig->people(), (std::vector<PersonRow>{{5, 50, 1, 55, 1, 0}}));
    EXPECT_FALSE(saved());
}

TEST_F(PersonnelWindows, MenuCommandsKeepTheCurrentRow)
{
    create();
    // The third row's Secim is empty.
    rig->addPeople({{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 1}, {3, 0, 0, 0, 0, {}}});
    rig->data.PersonelTable.moveTo(1);
    auto* menu = part<QMenu>(*form, "PopupMenu1");
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->objectName() + "=" + action->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("mnSe1=Tümünü Seç"), QStringLiteral("mnKaldr1=Tümünü Kaldır"),
                                     QStringLiteral("DierleriniSe1=Diğerlerini Seç")}));

    part<QAction>(*form, "DierleriniSe1")->trigger();

    // Inverting the ticks makes 0 into 1, 1 into 0, and the empty third Secim into 1, so empty
    // counts as unticked. Row 1 stays current in both the table and the grid.
    EXPECT_EQ(rig->people(), (std::vector<PersonRow>{{1, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 1}}));
    EXPECT_EQ(rig->data.PersonelTable.currentRow(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_FALSE(saved());
}

// The name feeds PrintTo and CaseName, giving each instance its test name.
struct LeavingCase {
    const char* name;
    std::function<void(QDialog&)> leave;
    friend void PrintTo(const LeavingCase& c, std::ostream* os) { *os << c.name; }
};

class ChooserLeft : public PersonnelWindows, public testing::WithParamInterface<LeavingCase> {};

// "İptal", Escape or the frame: no link, no window, nothing changed.
TEST_P(ChooserLeft, DoesNothing)
{
    create();
    script.then("CihazSecimForm", [](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Cihaz Seçimi"));
        EXPECT_EQ(w.size(), QSize(281, 364));
        EXPECT_EQ(part<QPushButton>(w, "GonderButon")->text(), "Cihazdan Al");
        EXPECT_EQ(part<QPushButton>(w, "cxButton1")->text(), QStringLiteral("İptal"));
        auto* terminals = part<DataGrid>(w, "CihazGrid");
        EXPECT_EQ(visibleCaptions(*terminals), (QStringList{"Cz.No", QStringLiteral("Cihaz Adı")}));
        EXPECT_TRUE(terminals->isReadOnly());
        // Every leave action must close the chooser itself, or the script fails the window as left
        // open.
        GetParam().leave(w);
    });
    script.click(button("AlButon"));
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(usersWindow->isVisible());
    EXPECT_EQ(rig->data.PersonelTampon.rowCount(), 0);
    EXPECT_TRUE(rig->dialogs.messages.isEmpty());
    EXPECT_FALSE(saved());
    EXPECT_FALSE(formLinked());
    EXPECT_FALSE(form->busy());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooserLeft,
    testing::Values(
        LeavingCase{"Iptal", [](QDialog& w) { part<QPushButton>(w, "cxButton1")->click(); }},
        LeavingCase{"Escape", [](QDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        LeavingCase{"Frame", [](QDialog& w) { w.close(); }}),
    CaseName{});

TEST_F(PersonnelWindows, FailedLinkSaysSoAndOpensNoWindow)
{
    create();
    // Pointing the current terminal's port at a port that refuses connections makes the link fail
    // after the chooser's OK.
    RefusingPort refusing;
    Table& terminals = rig->data.CihazTable;
    terminals.edit();
    terminals.set(Cihaz::Port, refusing.port());
    terminals.post();

    // The users-window step is queued but must never run, which the shown list below confirms.
    script.then("CihazSecimForm", [](QDialog& w) { part<QPushButton>(w, "GonderButon")->click(); })
        .then("PersonelSecimForm", [](QDialog& w) { w.close(); });
    script.click(button("AlButon"));

    EXPECT_EQ(script.shown, QStringList{"CihazSecimForm"});
    EXPECT_EQ(rig->dialogs.messages, QStringList{QStringLiteral("Cihaza Bağlantı Kurulamadı!")});
    EXPECT_TRUE(rig->dialogs.errors.isEmpty()) << rig->dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(rig->data.PersonelTampon.rowCount(), 0);
}

TEST_F(PersonnelWindows, UsersWindowIptalCopiesNothingAndClosesTheLink)
{
    create();
    fetch([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Cihazdaki Personeller");
        EXPECT_EQ(w.size(), QSize(782, 491));
        EXPECT_EQ(visibleCaptions(*part<DataGrid>(w, "PerTamponGrid")),
                  (QStringList{"PersonelNo", "KartNo", "Yetki", "Sifre", "IzinDurum", "Parmak List.", "Secim"}));
        // Four rows for four terminal lines, one per enrolment, so user 7 appears three times.
        // KartNo is 0, Sifre is empty although the terminal holds a password, and every row starts
        // ticked.
        EXPECT_EQ(rig->bufferRows(),
                  (std::vector<PersonRow>{{7, 0, 3, {}, 1, 1}, {7, 0, 3, {}, 1, 1}, {7, 0, 3, {}, 1, 1}, {8, 0, 0, {}, 0, 1}}));
        EXPECT_TRUE(rig->keypadUnlocked()) << "unlocked while the operator ticks";
        EXPECT_TRUE(formLinked());
        part<QPushButton>(w, "cxButton1")->click();
    });
    EXPECT_TRUE(enrolmentFiles().isEmpty());
    EXPECT_TRUE(rig->people().empty());
    EXPECT_FALSE(saved());
    EXPECT_TRUE(rig->keypadUnlocked());
    EXPECT_FALSE(formLinked());
    EXPECT_TRUE(rig->dialogs.messages.isEmpty());
}

TEST_F(PersonnelWindows, CopyWritesTheTickedFingersSavesAndClosesTheLink)
{
    create();
    fetch([&](QDialog& w) {
        auto* users = part<DataGrid>(w, "PerTamponGrid");
        // Unticking row 3, user 8, leaves only user 7's three enrolments to copy.
        tick(*users, 3, false);
        EXPECT_FALSE(part<QProgressBar>(w, "Ilerleme")->isVisible());
        part<QPushButton>(w, "GonderButon")->click();
    });
    EXPECT_FALSE(usersWindow->isVisible());
    EXPECT_EQ(enrolmentFiles(), (QStringList{"Parmak-7-0.Piz", "Parmak-7-1.Piz", "Parmak-7-6.Piz"}));
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int; these extremes must survive the file round trip.
    EXPECT_EQ(rig->fileData(7, 6), enrolmentOf({-2147483647 - 1, 0, 2147483647}));
    // One register row per user, not per finger, now with the terminal's password 1234.
    EXPECT_EQ(rig->people(), (std::vector<PersonRow>{{7, 0, 3, 1234, 1, 1}}));
    EXPECT_EQ(savedFile(), QByteArray(kHeader) + "7\t0\t3\t1234\t1\t1\r\n");
    EXPECT_TRUE(rig->keypadUnlocked());
    EXPECT_FALSE(formLinked());
    EXPECT_TRUE(rig->dialogs.messages.isEmpty());
    EXPECT_TRUE(rig->dialogs.errors.isEmpty()) << rig->dialogs.errors.join('\n').toStdString();
    EXPECT_FALSE(form->busy());
}

// The terminal is free again before the operator reads of the error: the
// keypad unlocked and the link closed, then the box.
TEST_F(PersonnelWindows, CopyErrorComesWithTheKeypadOnAndTheLinkClosed)
{
    create();
    // A directory at the path of user 7's enrolment 6 makes writing that file fail.
    ASSERT_TRUE(QDir(rig->application.path()).mkpath("Data/Parmak-7-6.Piz"));
    DialogWatch watch(rig->dialogs, [&] { return rig->keypadUnlocked(); }, [&] { return formLinked(); });
    fetch([](QDialog& w) { part<QPushButton>(w, "GonderButon")->click(); });

    ASSERT_EQ(rig->dialogs.errors.size(), 1);
    EXPECT_TRUE(rig->dialogs.errors.front().contains("Parmak-7-6.Piz")) << rig->dialogs.errors.front().toStdString();
    ASSERT_EQ(watch.unlockedAt.size(), 1);
    EXPECT_TRUE(watch.unlockedAt.front()) << "keypad at the error box";
    EXPECT_FALSE(watch.linkedAt.front()) << "link at the error box";
    EXPECT_FALSE(usersWindow->isVisible());
    EXPECT_FALSE(saved());
    // The user's row is still added to the register, though the file is not saved.
    EXPECT_EQ(rig->people(), (std::vector<PersonRow>{{7, 0, 3, 1234, 1, 1}}));
    EXPECT_FALSE(form->busy());
}

// A terminal that hands over only the first enrolment of a link: the count
// of the others is told once the link is closed.
TEST_F(PersonnelWindows, UnreadEnrolmentsAreToldAfterTheLinkIsClosed)
{
    // With these emulator faults the terminal hands over only the first enrolment read on the
    // link.
    create(kUsers, {"--fail", "ReadEnrolment:1"});
    DialogWatch watch(rig->dialogs, [&] { return rig->keypadUnlocked(); }, [&] { return formLinked(); });
    fetch([](QDialog& w) { part<QPushButton>(w, "GonderButon")->click(); });

    // Of the four enrolments in kUsers only 7-0 is read, so 7-1, 7-6 and 8-0 make the 3 in the
    // message.
    EXPECT_EQ(rig->dialogs.messages, QStringList{QStringLiteral("3 parmak izi cihazdan okunamadı!")});
    ASSERT_EQ(watch.linkedAt.size(), 1);
    EXPECT_FALSE(watch.linkedAt.front());
    EXPECT_TRUE(watch.unlockedAt.front());
    EXPECT_EQ(enrolmentFiles(), QStringList{"Parmak-7-0.Piz"});
    EXPECT_TRUE(saved());
}

TEST_F(PersonnelWindows, SendWritesTheTickedUsersFilesToTheChosenTerminal)
{
    // The terminal starts with no users, so everything it holds afterwards came from this send.
    create({});
    const auto writeFile = [&](qint32 user, qint32 enrolment, std::initializer_list<qint32> first) {
        const std::vector<qint32> values = enrolmentOf(first);
        EnrolmentFile(rig->context, user, enrolment).write(EnrolmentData(values.begin(), values.end()));
    };
    writeFile(7, 2, {21});
    writeFile(7, 7, {-2147483647 - 1, 72});
    writeFile(7, 10, {710});
    writeFile(8, 0, {80});
    // User 7 is ticked and user 8 is not, so no file of user 8 may reach the terminal.
    rig->addPeople({{7, 70, 2, 4321, 0, 1}, {8, 80, 1, 88, 1, 0}});

    script.then("CihazSecimForm", [](QDialog& w) {
        EXPECT_EQ(part<QPushButton>(w, "GonderButon")->text(), QStringLiteral("Cihaza Gönder"));
        part<QPushButton>(w, "GonderButon")->click();
    });
    script.click(button("GonderButon"));

    EXPECT_TRUE(script.finished());
    // Only enrolments 2 and 7 arrive, not 10. Privilege and password come from the register row
    // (2, 4321), not from the file.
    EXPECT_EQ(heldBy(rig->terminal.state()),
              (std::vector<Held>{{7, 2, 2, 4321, enrolmentOf({21})},
                                 {7, 7, 2, 4321, enrolmentOf({-2147483647 - 1, 72})}}));
    EXPECT_TRUE(rig->keypadUnlocked());
    EXPECT_FALSE(formLinked());
    EXPECT_TRUE(rig->dialogs.messages.isEmpty());
    EXPECT_TRUE(rig->dialogs.errors.isEmpty()) << rig->dialogs.errors.join('\n').toStdString();
    // The chooser's OK caption set for the send stays until another opener sets it.
    EXPECT_EQ(chooser->okCaption(), QStringLiteral("Cihaza Gönder")) << "kept until the next opener";
}

// Many users, one finger each.
QByteArray manyUsers(int count)
{
    QByteArray users = "user\tenrolment\tprivilege\tenabled\tpassword\tdata\n";
    for (int user = 1; user <= count; ++user)
        users += QByteArray::number(user) + "\t0\t0\t1\t0\t" + QByteArray::number(user) + ",1,2\n";
    return users;
}

// With this many users the test expects to catch the copy and the send part-way, at between 1 and
// kMany-1 files.
constexpr int kMany = 30;

// What a timer saw of the window while it fired.
struct Seen {
    bool barShown;
    bool keypadUnlocked;
    bool copyEnabled;
    bool cancelEnabled;
    int files;
};

// During a long copy the window's event loop runs: a timer fires while the
// terminal is still locked and the copy half done, the bar shows, and
// neither "İptal", Escape nor the frame closes the window before its end.
TEST_F(PersonnelWindows, CopyShowsItsProgressAndKeepsTheWindowUntilItEnds)
{
    create(manyUsers(kMany));
    std::vector<Seen> seen;
    QTimer probe;
    fetch([&](QDialog& w) {
        auto* copy = part<QPushButton>(w, "GonderButon");
        auto* cancel = part<QPushButton>(w, "cxButton1");
        auto* bar = part<QProgressBar>(w, "Ilerleme");
        QObject::connect(&probe, &QTimer::timeout, &w, [&] {
            const bool during = bar->isVisible();
            seen.push_back({during, rig->keypadUnlocked(), copy->isEnabled(), cancel->isEnabled(),
                            static_cast<int>(enrolmentFiles().size())});
            // Only on the first sample with the bar showing does it try all three ways of closing;
            // the window must stay open and busy.
            if (during && std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.barShown; }) == 1) {
                cancel->click();
                QTest::keyClick(&w, Qt::Key_Escape);
                w.close();
                EXPECT_TRUE(w.isVisible());
                EXPECT_TRUE(usersWindow->busy());
            }
        });
        // A zero-interval timer fires on every pass of the copy's event loop, so samples are taken
        // throughout.
        probe.start(0);
        copy->click();
        // The copy has ended when the click returns, so stopping here keeps the timer from firing
        // at later dialogs.
        probe.stop();
        EXPECT_FALSE(bar->isVisible());
    });
    const auto first = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.barShown; });
    ASSERT_NE(first, seen.end()) << "no event handled during the copy";
    EXPECT_FALSE(first->keypadUnlocked);
    EXPECT_FALSE(first->copyEnabled);
    EXPECT_FALSE(first->cancelEnabled);
    // The first sample with the bar showing must fall mid-copy: more than none and fewer than all
    // files.
    EXPECT_GT(first->files, 0);
    EXPECT_LT(first->files, kMany);
    EXPECT_EQ(enrolmentFiles().size(), kMany) << "the copy went to its end";
    EXPECT_EQ(rig->people().size(), static_cast<std::size_t>(kMany));
    EXPECT_TRUE(saved());
    EXPECT_TRUE(rig->keypadUnlocked());
    EXPECT_FALSE(formLinked());
}

// The same for a send in the register: other terminal buttons do nothing
// meanwhile, and a close asked for then comes after the send.
TEST_F(PersonnelWindows, SendShowsItsProgressAndClosesOnlyAfterIt)
{
    // Each of the 30 users gets one ticked register row and an enrolment-0 file holding its own
    // number first.
    create({});
    std::vector<PersonRow> people;
    for (qint32 user = 1; user <= kMany; ++user) {
        const std::vector<qint32> values = enrolmentOf({user});
        EnrolmentFile(rig->context, user, 0).write(EnrolmentData(values.begin(), values.end()));
        people.push_back({user, 0, 0, 0, 1, 1});
    }
    rig->addPeople(people);
    auto* bar = part<QProgressBar>(*form, "Ilerleme");
    std::vector<Seen> seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, form.get(), [&] {
        const bool during = bar->isVisible();
        seen.push_back({during, rig->keypadUnlocked(), button("AlButon")->isEnabled(),
                        button("KaydetButon")->isEnabled(), 0});
        if (during && std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.barShown; }) == 1) {
            // A close, an Escape and the untick-all menu command are tried mid-send. Only the
            // close is kept and carried out after the send.
            form->close();
            QTest::keyClick(form.get(), Qt::Key_Escape);
            EXPECT_TRUE(form->isVisible());
            part<QAction>(*form, "mnKaldr1")->trigger();
        }
    });
    script.then("CihazSecimForm", [&](QDialog& w) {
        probe.start(0);
        part<QPushButton>(w, "GonderButon")->click();
    });
    script.click(button("GonderButon"));
    probe.stop();

    const auto first = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.barShown; });
    ASSERT_NE(first, seen.end()) << "no event handled during the send";
    EXPECT_FALSE(first->keypadUnlocked);
    EXPECT_FALSE(first->copyEnabled);
    EXPECT_FALSE(first->cancelEnabled);
    EXPECT_EQ(heldBy(rig->terminal.state()).size(), static_cast<std::size_t>(kMany));
    // The ticks are unchanged, so the untick-all command did nothing during the send.
    EXPECT_EQ(rig->people(), people) << "no tick changed during the send";
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(form->isVisible()) << "the close asked for during the send";
    EXPECT_TRUE(rig->keypadUnlocked());
}

}  // namespace
}  // namespace tavlo::test
