/*
 * Tests how a Procedure hands a failed step to an ErrorReporter and follows its answer, and how
 * components, the reporter among them, are found by name. threeSteps models a procedure body:
 * failsAndEnds reports a failing Status and returns the reporter's answer. True means run the
 * clean-up and return, and false means carry on with the next step. ErrorReporting holds a
 * process-wide reporter that obtain looks up in the ComponentRegistry singleton, so the fixture
 * releases it after each test.
 */
#include "core/componentregistry.h"
#include "core/errorreporter.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// A procedure written the way the add-in writes them: three steps, the middle one fails,
// the trace shows which steps ran.
bool threeSteps(QStringList &trace, ErrorReporter *reporter)
{
    // The reporter may be null; the Procedure then falls back to logging and, as a test below
    // shows, ends on the failure.
    Procedure proc(u"basTest.ThreeSteps"_s, reporter);
    trace << u"first"_s;
    const Status failing =
        Error{ErrorKind::NotSupported, u"Object doesn't support this property or method"_s};
    if (proc.failsAndEnds(failing)) {
        trace << u"clean-up"_s;
        return false;
    }
    trace << u"third"_s;
    return true;
}

class ReporterFixture : public ::testing::Test
{
protected:
    void TearDown() override { ErrorReporting::release(); }
};

} // namespace

TEST_F(ReporterFixture, AnswerTrueEndsTheProcedureAfterItsCleanUp)
{
    auto reporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{true});

    QStringList trace;
    EXPECT_FALSE(threeSteps(trace, reporter.get()));
    EXPECT_EQ(trace, (QStringList{u"first"_s, u"clean-up"_s}));

    ASSERT_EQ(reporter->reports().size(), 1);
    const auto &report = reporter->reports().first();
    EXPECT_EQ(report.source, u"basTest.ThreeSteps"_s);
    EXPECT_EQ(report.number, 438);
    EXPECT_EQ(report.description, u"Object doesn't support this property or method"_s);
    // The report carries a line number, so the test only checks that it is set, not its value.
    EXPECT_GT(report.line, 0);
}

TEST_F(ReporterFixture, AnswerFalseGoesOnWithTheNextStep)
{
    auto reporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{false});

    QStringList trace;
    EXPECT_TRUE(threeSteps(trace, reporter.get()));
    EXPECT_EQ(trace, (QStringList{u"first"_s, u"third"_s}));
    EXPECT_EQ(reporter->reports().size(), 1);
}

// A procedure handed no reporter logs its failure and ends, as the logging reporter answers.
TEST_F(ReporterFixture, WithoutAReporterAFailureEndsTheProcedure)
{
    QStringList trace;
    EXPECT_FALSE(threeSteps(trace, nullptr));
    EXPECT_EQ(trace, (QStringList{u"first"_s, u"clean-up"_s}));
}

TEST_F(ReporterFixture, SucceedingStepsAreNotReported)
{
    auto reporter = std::make_shared<ScriptedErrorReporter>();
    Procedure proc(u"basTest.Quiet"_s, *reporter);
    // An ok Status, or a Result holding a value, reports nothing and does not end the procedure.
    EXPECT_FALSE(proc.failsAndEnds(Status{}));
    EXPECT_FALSE(proc.failsAndEnds(Result<int>(3)));
    EXPECT_TRUE(reporter->reports().isEmpty());
    EXPECT_FALSE(proc.hasEnded());
}

TEST_F(ReporterFixture, ObtainFallsBackToTheLoggingReporterWhenTheComponentIsAbsent)
{
    auto &registry = ComponentRegistry::instance();
    // Removing the registration first makes obtain fall back to the logging reporter, whose
    // ErrHandler answers true.
    registry.unregisterComponent(ErrorReporterComponentName.toString());
    ErrorReporting::obtain();
    // The logging reporter ends the procedure.
    EXPECT_TRUE(ErrorReporting::reporter().ErrHandler(u"basTest.X"_s, u"d"_s, 1, 2));

    // An empty answer list and false as the second argument: with no scripted answer left, this
    // reporter answers false, as the next check expects.
    auto scripted = std::make_shared<ScriptedErrorReporter>(QList<bool>{}, false);
    registry.registerComponent<ErrorReporter>(ErrorReporterComponentName.toString(),
                                              [scripted] { return scripted; });
    ErrorReporting::obtain();
    EXPECT_FALSE(ErrorReporting::reporter().ErrHandler(u"basTest.X"_s, u"d"_s, 1, 2));
    EXPECT_EQ(scripted->reports().size(), 1);
    // The registry is the process-wide instance, so the registration is removed to keep it out of
    // later tests.
    registry.unregisterComponent(ErrorReporterComponentName.toString());
}

TEST(ComponentRegistryTest, CreatesByNameWithoutRegardToCaseAndOnlyForItsInterface)
{
    struct Service
    {
        int answer = 42;
    };
    struct Other
    {};
    // A local registry, so this test does not touch the process-wide one.
    ComponentRegistry registry;
    EXPECT_EQ(registry.create<Service>(u"Vendor.Service"_s), nullptr);
    registry.registerComponent<Service>(u"Vendor.Service"_s,
                                        [] { return std::make_shared<Service>(); });
    ASSERT_NE(registry.create<Service>(u"vendor.SERVICE"_s), nullptr);
    EXPECT_EQ(registry.create<Service>(u"Vendor.Service"_s)->answer, 42);
    // A registration is found only for the interface it was registered with, so asking for Other
    // by the same name gives null.
    EXPECT_EQ(registry.create<Other>(u"Vendor.Service"_s), nullptr);

    // Among several names, and beyond ASCII, only the same name whatever its case matches.
    registry.registerComponent<Service>(u"Vendor.ServiceB"_s,
                                        [] { return std::make_shared<Service>(Service{7}); });
    registry.registerComponent<Service>(u"Größe.Dienst"_s,
                                        [] { return std::make_shared<Service>(Service{8}); });
    EXPECT_EQ(registry.create<Service>(u"VENDOR.serviceb"_s)->answer, 7);
    // Case is folded letter by letter without expanding ß to SS, so GRÖSSE does not match Größe
    // while GRÖßE does.
    EXPECT_EQ(registry.create<Service>(u"GRÖSSE.dienst"_s), nullptr);
    ASSERT_NE(registry.create<Service>(u"größe.dienst"_s), nullptr);
    EXPECT_EQ(registry.create<Service>(u"GRÖßE.DIENST"_s)->answer, 8);
    EXPECT_EQ(registry.create<Service>(u"Vendor.Servic"_s), nullptr);
    // Unregistering also ignores case and removes only that name, so ServiceB stays.
    registry.unregisterComponent(u"vendor.service"_s);
    EXPECT_EQ(registry.create<Service>(u"Vendor.Service"_s), nullptr);
    EXPECT_EQ(registry.create<Service>(u"Vendor.ServiceB"_s)->answer, 7);
}
