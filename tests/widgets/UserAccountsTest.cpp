// User accounts: the password rules, the store's hashes and rights that an
// edit cannot raise, the supervisor check that always leaves the current
// user's levels as they were, and the three dialogs driven as a user would.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "CreateNewUserDlg.h"
#include "DialogState.h"
#include "GetSupervisorPasswordDlg.h"
#include "ModalDriver.h"
#include "NewUserAuthsDlg.h"
#include "ProgramSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "UserAccountRules.h"
#include "UserManagement.h"
#include "UserStore.h"

namespace fs = std::filesystem;
using kvr::test::onModal;
using kvr::test::ui;
namespace R = UserAccountRules;

namespace {

// One password case: name labels the test, and refusal is the exact message expected, with nullptr
// meaning the password is accepted.
struct PasswordCase {
    const char* name;
    std::string password, verify, operatorName;
    const char* refusal;  // nullptr: accepted
};

// gtest prints a failing parameter through PrintTo, so the case shows by its name rather than as
// raw bytes.
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class PasswordRules : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordRules, RefuseWithTheRightMessage) {
    const PasswordCase& c = GetParam();
    // An accepted password is expected to come back as an empty refusal string.
    EXPECT_EQ(R::refuseNewPassword(c.password, c.verify, c.operatorName), c.refusal ? c.refusal : "");
}

// Ten thousand characters, well past what is accepted, refused as too long.
const std::string tenThousand(10000, 'q');
// The case list shows the order of checks: a mismatch is reported before the length, and length is
// counted in characters, not bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordRules,
    ::testing::Values(PasswordCase{"SixCharactersPass", "abcdef", "abcdef", "fred", nullptr},
                      PasswordCase{"FiveAreRefused", "abcde", "abcde", "fred", R::TooShortMessage},
                      PasswordCase{"EmptyIsTooShort", "", "", "fred", R::TooShortMessage},
                      PasswordCase{"VerificationDiffersInCapitals", "Secret1", "secret1", "fred", R::MismatchMessage},
                      PasswordCase{"MismatchBeforeLength", "abc", "abd", "fred", R::MismatchMessage},
                      PasswordCase{"OperatorNameInAnyCapitals", "FredBloggs", "FredBloggs", "fredbloggs",
                                   R::GuessableMessage},
                      PasswordCase{"CharactersNotBytes", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                                   "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "fred", nullptr},
                      PasswordCase{"ThreeBytesTwoCharactersShort", "\xc3\xa9\xc3\xa9x", "\xc3\xa9\xc3\xa9x", "fred",
                                   R::TooShortMessage},
                      PasswordCase{"TenThousandCharacters", tenThousand, tenThousand, "fred", R::TooLongMessage},
                      PasswordCase{"NulByte", std::string("abc\0defg", 8), std::string("abc\0defg", 8), "fred",
                                   R::NulMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccessLevels, OptionsLevelsWarningAndRightsCode) {
    // Options 0 to 4 map to levels 0, 3, 6, 9 and 12, and each level maps back to its option.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(R::levelOfOption(k), k * 3);
        EXPECT_EQ(R::optionOfLevel(R::levelOfOption(k)), k);
    }
    // Levels between options round down: 7 lies between 6 and 9 and gives option 2.
    EXPECT_EQ(R::optionOfLevel(9), 3);
    EXPECT_EQ(R::optionOfLevel(7), 2);

    const size_t n = R::modules().size();
    std::vector<int16_t> levels(n, 0);
    // With no module at supervisor level 12 there is no warning; one supervised module among lower
    // ones warns, and all at 12 again does not.
    EXPECT_FALSE(R::needsSupervisorWarning(levels));
    levels[2] = 12;
    EXPECT_TRUE(R::needsSupervisorWarning(levels));
    EXPECT_EQ(R::rightsCode(levels), std::string(16, 'M'));  // supervision covers every position
    std::fill(levels.begin(), levels.end(), 12);
    EXPECT_FALSE(R::needsSupervisorWarning(levels));

    std::fill(levels.begin(), levels.end(), 0);
    levels[1] = 6;
    levels[3] = 9;
    // Positions are those of the 16-letter code, not indices into modules(); levels 6 and 9 come
    // back through the code at each module's own position.
    std::array<int16_t, 16> back{};
    ASSERT_TRUE(UserStore::levelsOfRightsCode(R::rightsCode(levels), back));
    EXPECT_EQ(back[R::modules()[1].position], 6);
    EXPECT_EQ(back[R::modules()[3].position], 9);
    EXPECT_EQ(back[15], 0);  // no module tied to it
    // Refused in turn: empty, too short, a letter N past the M that codes level 12, an @ below A,
    // and seventeen letters.
    for (const char* bad : {"", "AAAA", "AAAAAAAAAAAAAAAN", "AAAAAAAAAAAAAAA@", "AAAAAAAAAAAAAAAAA"})
        EXPECT_FALSE(UserStore::levelsOfRightsCode(bad, back)) << bad;
}

class UserStoreTest : public ::testing::Test {
protected:
    // The fastest hash settings keep the many hashings in these tests quick.
    void SetUp() override { UserStore::useQuickestHashLimits(); }
    // Gives one level to all 16 positions; level 3 comes out as sixteen 'D' and level 12 as
    // sixteen 'M', which the edit test below relies on.
    static std::string levelsCode(int16_t level) {
        std::array<int16_t, 16> l{};
        l.fill(level);
        return UserStore::rightsCodeOf(l);
    }
    kvr::test::ConfigDirScope config;
};

TEST_F(UserStoreTest, KeepsOnlySaltedHashesAndComparesExactly) {
    ASSERT_EQ(UserStore::addUser("ann", "Secret-One", levelsCode(6)), "");
    ASSERT_EQ(UserStore::addUser("bob", "Secret-One", levelsCode(3)), "");
    // Raw bytes, so the clear password and the hash prefix can be searched for directly.
    const std::string stored = kvr::test::readBytes(UserStore::storeFile());
    EXPECT_EQ(stored.find("Secret-One"), std::string::npos);
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
    // The same password of two users hashes differently (salted).
    const auto first = stored.find("$argon2id$"), second = stored.find("$argon2id$", first + 1);
    // The 90 bytes from each hash's start differ, so the two records do not share a stored hash.
    EXPECT_NE(stored.substr(first, 90), stored.substr(second, 90));
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    // Both files must be readable and writable by their owner alone.
    EXPECT_EQ(fs::status(UserStore::storeFile()).permissions(), owner);
    EXPECT_EQ(fs::status(UserStore::keyFile()).permissions(), owner);

    EXPECT_EQ(UserStore::checkUser("ann", "Secret-One", false), UserStore::Match);
    // Comparison is exact: other capitals or a missing last character make a wrong password.
    EXPECT_EQ(UserStore::checkUser("ann", "secret-one", false), UserStore::WrongPassword);
    EXPECT_EQ(UserStore::checkUser("ann", "Secret-On", false), UserStore::WrongPassword);
    EXPECT_EQ(UserStore::checkUser("carl", "Secret-One", false), UserStore::NotAUser);
    // An empty name or an empty password counts as no user, not as a wrong password.
    EXPECT_EQ(UserStore::checkUser("", "Secret-One", false), UserStore::NotAUser);
    EXPECT_EQ(UserStore::checkUser("ann", "", false), UserStore::NotAUser);
    EXPECT_EQ(kvr::ModuleAccessLevels[0], 0);  // no load asked for

    // With true, a match loads the user's rights into ModuleAccessLevels, here bob's level 3.
    EXPECT_EQ(UserStore::checkUser("bob", "Secret-One", true), UserStore::Match);
    EXPECT_EQ(kvr::ModuleAccessLevels[15], 3);
    // Adding a user again replaces the record.
    ASSERT_EQ(UserStore::addUser("bob", "Another-Two", levelsCode(12)), "");
    EXPECT_EQ(UserStore::checkUser("bob", "Secret-One", false), UserStore::WrongPassword);
    EXPECT_EQ(UserStore::checkUser("bob", "Another-Two", true), UserStore::Match);
    // After bob's record is replaced at level 12, loading sets all 17 entries of
    // ModuleAccessLevels, one more than the 16 rights positions.
    EXPECT_EQ(kvr::ModuleAccessLevels, (std::array<int16_t, 17>{12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
                                                                12, 12, 12, 12}));
}

TEST_F(UserStoreTest, LongAndNulPasswordsAndBadNames) {
    // Nine bytes with a NUL after "pass", so the password is kept and compared at its full length.
    const std::string longOne(10000, 'x'), withNul("pass\0word", 9);
    ASSERT_EQ(UserStore::addUser("long", longOne, levelsCode(0)), "");
    ASSERT_EQ(UserStore::addUser("nul", withNul, levelsCode(0)), "");
    EXPECT_EQ(UserStore::checkUser("long", longOne, false), UserStore::Match);
    EXPECT_EQ(UserStore::checkUser("nul", withNul, false), UserStore::Match);
    EXPECT_EQ(UserStore::checkUser("nul", "pass", false), UserStore::WrongPassword);  // not cut at the NUL
    // A tab in a name, an empty name and a rights code that does not decode are each refused with
    // a message.
    EXPECT_NE(UserStore::addUser("a\tb", "Secret-One", levelsCode(0)), "");
    EXPECT_NE(UserStore::addUser("", "Secret-One", levelsCode(0)), "");
    EXPECT_NE(UserStore::addUser("ann", "Secret-One", "ZZZ"), "");
}

TEST_F(UserStoreTest, AnEditedStoreCannotRaiseRights) {
    ASSERT_EQ(UserStore::addUser("ann", "Secret-One", levelsCode(3)), "");
    ASSERT_EQ(UserStore::addUser("sue", "Boss-Pass", levelsCode(12)), "");
    const std::string stored = kvr::test::readBytes(UserStore::storeFile());
    // Every edit starts from levels of 3, so any raise would show as a value above 3.
    kvr::ModuleAccessLevels.fill(3);
    const auto before = kvr::ModuleAccessLevels;

    struct Edit {
        const char* what;
        std::function<std::string(std::string)> change;
        bool annIntact = false;  // ann's own record untouched: she may still sign in as herself
    };
    const std::vector<Edit> edits{
        {"rights raised to supervisor",
         [](std::string s) {
             // ann's record is the only one at level 3, so the first run of sixteen 'D' is her
             // rights; it is rewritten as supervisor.
             const auto p = s.find(std::string(16, 'D'));
             return s.replace(p, 16, std::string(16, 'M'));
         }},
        {"supervisor's hash copied onto ann",
         [](std::string s) {
             // Each hash runs from its prefix to the next tab; sue's hash text replaces ann's, and
             // even so Boss-Pass must not sign in as ann.
             const auto annHash = s.find("$argon2id$"), sueHash = s.find("$argon2id$", annHash + 1);
             const auto annEnd = s.find('\t', annHash), sueEnd = s.find('\t', sueHash);
             const std::string sue = s.substr(sueHash, sueEnd - sueHash);
             return s.replace(annHash, annEnd - annHash, sue);
         }},
        {"supervisor renamed to ann",
         [](std::string s) {
             // Drops the first line, ann's record, then overwrites the first three bytes of sue's
             // name with "ann".
             s.erase(0, s.find('\n') + 1);
             return s.replace(0, 3, "ann");
         }},
        {"garbage", [](std::string) { return std::string("\x01\x02 not a store\n\t\t\t\n"); }},
        {"truncated in the supervisor's record", [](std::string s) { return s.substr(0, s.size() - 40); }, true},
    };
    for (const Edit& e : edits) {
        kvr::test::writeBytes(UserStore::storeFile(), e.change(stored));
        kvr::ModuleAccessLevels = before;
        // Signing in as ann matches only for the edit that leaves her record whole, and never with
        // sue's password.
        EXPECT_EQ(UserStore::checkUser("ann", "Secret-One", true) == UserStore::Match, e.annIntact) << e.what;
        EXPECT_NE(UserStore::checkUser("ann", "Boss-Pass", true), UserStore::Match) << e.what;
        // Whatever the edit, no level may end above the 3 set before it.
        for (int16_t level : kvr::ModuleAccessLevels) EXPECT_LE(level, 3) << e.what;
    }
    // Without the installation's key no record is trusted.
    kvr::test::writeBytes(UserStore::storeFile(), stored);
    EXPECT_EQ(UserStore::checkUser("sue", "Boss-Pass", false), UserStore::Match);
    fs::remove(UserStore::keyFile());
    EXPECT_EQ(UserStore::checkUser("sue", "Boss-Pass", false), UserStore::NotAUser);
}

TEST_F(UserStoreTest, SupervisorCheckLeavesTheCurrentLevelsAsTheyWere) {
    // ann at level 9 is below supervisor; sue at 12 is a supervisor.
    ASSERT_EQ(UserStore::addUser("ann", "Secret-One", levelsCode(9)), "");
    ASSERT_EQ(UserStore::addUser("sue", "Boss-Pass", levelsCode(12)), "");
    kvr::ModuleAccessLevels.fill(0);
    // A mixed state makes any overwrite by the checked user's rights visible.
    kvr::ModuleAccessLevels[4] = 6;
    const auto before = kvr::ModuleAccessLevels;
    EXPECT_EQ(R::checkSupervisor("sue", "wrong"), R::SupervisorAnswer::WrongPassword);
    EXPECT_EQ(kvr::ModuleAccessLevels, before);
    EXPECT_EQ(R::checkSupervisor("ann", "Secret-One"), R::SupervisorAnswer::NotASupervisor);
    EXPECT_EQ(kvr::ModuleAccessLevels, before);
    EXPECT_EQ(R::checkSupervisor("sue", "Boss-Pass"), R::SupervisorAnswer::Accepted);
    EXPECT_EQ(kvr::ModuleAccessLevels, before);
    // A store that cannot be read refuses.
    fs::remove(UserStore::storeFile());
    // A directory where the store file was makes the read fail, and the answer is the same as for
    // a wrong password.
    fs::create_directory(UserStore::storeFile());
    EXPECT_EQ(R::checkSupervisor("sue", "Boss-Pass"), R::SupervisorAnswer::WrongPassword);
    EXPECT_EQ(kvr::ModuleAccessLevels, before);
}

class UserDialogs : public UserStoreTest {};

TEST_F(UserDialogs, CreateNewUserKeepsRefusedEntriesOpen) {
    // The operator name feeds the guessable-password rule.
    kvr::OperatorName = "Fred";
    onModal<CreateNewUserDlg>([](CreateNewUserDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Create New User");
        EXPECT_EQ(d->NewPasswordBox->echoMode(), QLineEdit::Password);
        d->NewUserNameBox->setText("ann");
        struct Try {
            const char* password;
            const char* verify;
            const char* message;
        };
        // Tried in order on one open dialog: a mismatch in capitals, five characters, "FRED",
        // which is refused as short before it could be refused as the operator's name, and a
        // mixed-capital password containing it twice, accepted while the operator is "Fred".
        for (const Try& t : {Try{"Secret1", "SECRET1", R::MismatchMessage}, Try{"abcde", "abcde", R::TooShortMessage},
                             Try{"FRED", "FRED", R::TooShortMessage}, Try{"fReDfReD", "fReDfReD", nullptr}}) {
            d->NewPasswordBox->setText(t.password);
            d->VerifyPasswordBox->setText(t.verify);
            // A reply is queued only when a refusal box is expected, because the accepted try
            // shows none.
            if (t.message) ui().queueAnswer(kvr::ui::vbOK);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            if (!t.message) break;
            ASSERT_FALSE(ui().shown().empty());
            EXPECT_EQ(ui().shown().back().text, t.message);
            EXPECT_EQ(ui().shown().back().title, "Create New User");
            EXPECT_EQ(ui().shown().back().style, kvr::ui::vbExclamation);
            EXPECT_TRUE(d->isVisible());
        }
        // The same password now equals the operator name in other capitals, so it is refused as
        // guessable.
        kvr::OperatorName = "fredfred";
        ui().queueAnswer(kvr::ui::vbOK);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_EQ(ui().shown().back().text, R::GuessableMessage);
        d->NewPasswordBox->setText("Better-9");
        d->VerifyPasswordBox->setText("Better-9");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    CreateNewUserDlg dlg;
    dlg.exec();
    // okTag tells the caller how the dialog ended: "success" after an accepted OK, "failure" after
    // Cancel.
    EXPECT_EQ(dlg.okTag(), "success");

    onModal<CreateNewUserDlg>([](CreateNewUserDlg* d) { QTest::mouseClick(d->CancelButton, Qt::LeftButton); });
    CreateNewUserDlg cancelled;
    cancelled.exec();
    EXPECT_EQ(cancelled.okTag(), "failure");
}

TEST_F(UserDialogs, PrivilegesPerModuleAndTheSupervisorQuestion) {
    onModal<NewUserAuthsDlg>([](NewUserAuthsDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Set User Access Rights");
        // With no module chosen the options are disabled, so the click below changes nothing.
        EXPECT_FALSE(d->AuthorityOpt[2]->isEnabled());
        QTest::mouseClick(d->AuthorityOpt[2], Qt::LeftButton);  // disabled: nothing
        d->ModuleList->setCurrentRow(1);
        EXPECT_TRUE(d->AuthorityOpt[2]->isEnabled());
        // A module without a level shows option 0.
        EXPECT_TRUE(d->AuthorityOpt[0]->isChecked());
        // Option 2 gives module 1 level 6, read back below through moduleLevels.
        QTest::mouseClick(d->AuthorityOpt[2], Qt::LeftButton);
        // Supervisor answered No: change existing data, the option stays as clicked.
        ui().queueAnswer(kvr::ui::vbNo);
        // Choosing supervisor for module 3 asks the "Set Privileges" question, which the queued No
        // answers.
        d->ModuleList->setCurrentRow(3);
        QTest::mouseClick(d->AuthorityOpt[4], Qt::LeftButton);
        EXPECT_EQ(ui().shown().back().title, "Set Privileges");
        EXPECT_TRUE(d->AuthorityOpt[4]->isChecked());
        d->ModuleList->setCurrentRow(0);
        // Leaving row 3 and choosing it again reads back option 3, so after No the module is
        // stored at level 9 rather than 12.
        d->ModuleList->setCurrentRow(3);
        EXPECT_TRUE(d->AuthorityOpt[3]->isChecked());
        EXPECT_EQ(d->moduleLevels()[1], 6);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    NewUserAuthsDlg dlg;
    dlg.exec();
    // DialogOK is vbTrue after OK and vbFalse after Cancel.
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    std::array<int16_t, 16> levels{};
    // okTag carries the rights code, which decodes back to module 1 at 6 and module 3 at 9.
    ASSERT_TRUE(UserStore::levelsOfRightsCode(dlg.okTag().toStdString(), levels));
    EXPECT_EQ(levels[R::modules()[1].position], 6);
    EXPECT_EQ(levels[R::modules()[3].position], 9);

    // Yes makes every module supervised; one lowered again warns at OK, and
    // Cancel there keeps the dialog open.
    onModal<NewUserAuthsDlg>([](NewUserAuthsDlg* d) {
        d->ModuleList->setCurrentRow(0);
        ui().queueAnswer(kvr::ui::vbYes);
        // Yes to the supervisor question raises every module to supervisor.
        QTest::mouseClick(d->AuthorityOpt[4], Qt::LeftButton);
        d->ModuleList->setCurrentRow(2);
        // Row 2 is lowered to option 1, so OK brings up the "Creating a Supervisor" warning, and
        // Cancel there leaves the dialog open for another try.
        QTest::mouseClick(d->AuthorityOpt[1], Qt::LeftButton);
        ui().queueAnswer(kvr::ui::vbCancel);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_EQ(ui().shown().back().title, "Creating a Supervisor");
        EXPECT_TRUE(d->isVisible());
        ui().queueAnswer(kvr::ui::vbOK);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    NewUserAuthsDlg supervisor;
    supervisor.exec();
    // With modules still at 12, the whole code comes out as sixteen 'M', as the rights code test
    // shows.
    EXPECT_EQ(supervisor.okTag().toStdString(), std::string(16, 'M'));

    onModal<NewUserAuthsDlg>([](NewUserAuthsDlg* d) { QTest::mouseClick(d->CancelButton, Qt::LeftButton); });
    NewUserAuthsDlg cancelled;
    cancelled.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

TEST_F(UserDialogs, CreatedUsersAuthoriseThroughTheSupervisorDialog) {
    kvr::OperatorName = "fred";
    onModal<CreateNewUserDlg>([](CreateNewUserDlg* d) {
        d->NewUserNameBox->setText("sue");
        d->NewPasswordBox->setText("Boss-Pass");
        d->VerifyPasswordBox->setText("Boss-Pass");
        // Registered before OK is pressed, because the rights dialog opens from that click; there
        // sue is made supervisor.
        onModal<NewUserAuthsDlg>([](NewUserAuthsDlg* r) {
            r->ModuleList->setCurrentRow(0);
            ui().queueAnswer(kvr::ui::vbYes);
            QTest::mouseClick(r->AuthorityOpt[4], Qt::LeftButton);
            QTest::mouseClick(r->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // sue is created through the dialogs and ann through the store, giving one supervisor and one
    // user at level 9.
    ASSERT_TRUE(createUserAccount(nullptr));
    ASSERT_EQ(UserStore::addUser("ann", "Secret-One", levelsCode(9)), "");

    // The signed-in user's levels of 3 must come through the supervisor check unchanged.
    kvr::ModuleAccessLevels.fill(3);
    onModal<GetSupervisorPasswordDlg>([](GetSupervisorPasswordDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Enter Authorisation");
        d->SuperNameBox->setText("sue");
        // The password in lower case is refused as wrong, and the dialog stays open.
        d->SuperPasswordBox->setText("boss-pass");
        ui().queueAnswer(kvr::ui::vbOK);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_EQ(ui().shown().back().text, R::WrongPasswordMessage);
        d->SuperNameBox->setText("ann");
        d->SuperPasswordBox->setText("Secret-One");
        ui().queueAnswer(kvr::ui::vbOK);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        // ann's password matches, but level 9 is not supervisor, so the message differs from a
        // wrong password's.
        EXPECT_EQ(ui().shown().back().text, R::NotSupervisorMessage);
        EXPECT_EQ(ui().shown().back().title, "Enter Supervisor Password");
        EXPECT_TRUE(d->isVisible());
        d->SuperNameBox->setText("sue");
        d->SuperPasswordBox->setText("Boss-Pass");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // sue's correct password authorises and returns true, leaving the current levels at 3.
    EXPECT_TRUE(askSupervisorAuthorisation(nullptr));
    EXPECT_EQ(kvr::ModuleAccessLevels[0], 3);

    onModal<GetSupervisorPasswordDlg>([](GetSupervisorPasswordDlg* d) { QTest::mouseClick(d->CancelButton, Qt::LeftButton); });
    // Cancel returns false.
    EXPECT_FALSE(askSupervisorAuthorisation(nullptr));
}

}  // namespace

// The store and its key under a fault at every file call (SaveFaults.h):
// each old or new (names and rights compared, salts and the key's bytes
// differ from run to run), and a store that was written can be checked.
TEST(UserStoreFaults, TheStoreAndItsKey) {
    // The configuration scope and quick hash settings are set up as in the fixture, since this
    // test stands outside it.
    kvr::test::ConfigDirScope config;
    UserStore::useQuickestHashLimits();
    // The arguments are the folder, the two files watched, a setup that does nothing, the save,
    // which adds ann and reports success, and a reducer that turns each file's bytes into what
    // must match between runs.
    kvr::test::checkSaveUnderFaults(
        {config.dir.path(), {"users", "users.key"}, false, [] {},
         [] { return UserStore::addUser("ann", "Secret-One", UserStore::rightsCodeOf({})).empty(); },
         [](const std::string& file, const std::string& bytes) {
             // The key's bytes differ on each run, so only its length is compared.
             if (file == "users.key") return std::to_string(bytes.size());
             std::string kept;  // name and rights of each record
             size_t start = 0;
             while (start < bytes.size()) {
                 const size_t end = bytes.find('\n', start);
                 const std::string line = bytes.substr(start, end == std::string::npos ? end : end - start);
                 // Fields are split at tabs: the first is the name, the second the hash and the
                 // third the rights; the hash is dropped because salts change it on each run.
                 const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
                 // Lines with fewer than two tabs, such as an empty last line, add nothing.
                 if (a != std::string::npos && b != std::string::npos)
                     kept += line.substr(0, a) + "|" + line.substr(b + 1, c == std::string::npos ? c : c - b - 1) + "\n";
                 if (end == std::string::npos) break;
                 start = end + 1;
             }
             return kept;
         }});
}
