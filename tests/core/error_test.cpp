/*
 * Pins the number the host shows for each error kind and checks that a procedure passes that
 * number and the description to its reporter. Each table row is run through hostNumber and then
 * through Procedure::endsOn with a fresh scripted reporter, so every row yields exactly one report
 * of its own. A separate test checks that a Status holds an error only when built from one.
 */
#include "core/error.h"
#include "core/errorreporter.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// The numbers the host shows for each kind of failure, in its error reports and messages.
// Users and the host's own error handlers know the failures by these numbers, so a kind
// may be renamed or split but never show another number.
struct ShownNumber
{
    const char *name;
    ErrorKind kind;
    long number;
};

// Several kinds share a number, as ReadFailed and WriteFailed do, so the rows check each kind's
// number and not that a number names only one kind.
const ShownNumber ShownNumbers[] = {
    {"a file that cannot be loaded", ErrorKind::LoadFailed, 5},
    {"a file that cannot be read", ErrorKind::ReadFailed, 75},
    {"a file that cannot be written", ErrorKind::WriteFailed, 75},
    {"a file in the way", ErrorKind::FileExists, 58},
    {"a file that is not there", ErrorKind::FileNotFound, 53},
    {"a damaged file", ErrorKind::FileDamaged, 1000},
    {"a property the object lacks", ErrorKind::NotSupported, 438},
    {"an argument a procedure cannot take", ErrorKind::InvalidArgument, 5},
    {"no object where one is needed", ErrorKind::ObjectRequired, 424},
    {"a value of the wrong type", ErrorKind::TypeMismatch, 13},
    {"an item or folder that is gone", ErrorKind::ObjectNotFound, -2147221233},
    {"an operation the host could not carry out", ErrorKind::OperationFailed, -2147467259},
    {"a component that cannot be created", ErrorKind::ComponentMissing, 429},
    {"an operation a handler cancelled", ErrorKind::Cancelled, -2147467260},
    {"an item changed on its server", ErrorKind::ChangedElsewhere, -2147221239},
    {"an item deleted on its server", ErrorKind::DeletedElsewhere, -2147221238},
    {"an item removed during a walk", ErrorKind::ItemGone, 4096},
    {"no explorer window", ErrorKind::NoActiveWindow, -1},
    {"a command line that cannot be followed", ErrorKind::Usage, 5},
    {"a setting's value it does not take", ErrorKind::InvalidValue, 13},
    {"a wrong server URL", ErrorKind::DavWrongUrl, 2001},
    {"a refused login", ErrorKind::DavLoginRefused, 2002},
    {"an untrusted certificate", ErrorKind::DavCertificate, 2003},
    {"a server that is no CardDAV server", ErrorKind::DavNotCardDav, 2004},
    {"a lost connection", ErrorKind::DavConnectionLost, 2005},
    {"an unexpected answer", ErrorKind::DavServerError, 2006},
    {"an answer too large", ErrorKind::DavTooLarge, 2007},
    {"plain http to another machine", ErrorKind::DavInsecure, 2008},
};

class ShownNumberTest : public ::testing::Test
{
protected:
    // Releases the process-wide reporter so the next test does not inherit it.
    void TearDown() override { ErrorReporting::release(); }
};

} // namespace

TEST_F(ShownNumberTest, EachKindReachesTheReporterWithTheHostsNumber)
{
    for (const ShownNumber &row : ShownNumbers) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hostNumber(row.kind), row.number);

        // A new reporter per row, scripted to answer true once, so endsOn is expected to return
        // true and the report list holds only this row's report.
        auto reporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{true});
        Procedure proc(u"basTest.ShownNumber"_s, *reporter);
        EXPECT_TRUE(proc.endsOn(Error{row.kind, QString::fromUtf8(row.name)}));
        ASSERT_EQ(reporter->reports().size(), 1);
        EXPECT_EQ(reporter->reports().first().number, row.number);
        EXPECT_EQ(reporter->reports().first().description, QString::fromUtf8(row.name));
    }
}

TEST(StatusTest, OnlyAFailedStatusHasAnError)
{
    const Status done;
    EXPECT_TRUE(done.ok());
    // A Status built with no error is ok and has no error to give; asking for it throws, as
    // reading an empty std::optional does.
    EXPECT_THROW((void)done.error(), std::bad_optional_access);

    // Assigning an Error makes the Status failed and keeps the kind and description as given.
    const Status failed = Error{ErrorKind::ReadFailed, u"Cannot read"_s};
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, ErrorKind::ReadFailed);
    EXPECT_EQ(failed.error().description, u"Cannot read"_s);
}
