/*
 * Tests the two dialog services that answer without a user. The default-answer service picks the
 * answer from the request's 1-based default button, and the scripted service replays queued
 * answers and category choices while recording each request.
 */
#include "core/dialogservice.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

TEST(DialogServiceTest, DefaultButtonDecidesTheUnattendedAnswer)
{
    // A default button beyond the buttons shown, as 9 for OkCancel, falls back to the first
    // button.
    const struct
    {
        MessageButtons buttons;
        int defaultButton;
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::Ok, 1, MessageAnswer::Ok},
        {MessageButtons::YesNo, 2, MessageAnswer::No},
        {MessageButtons::YesNoCancel, 3, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, 1, MessageAnswer::Retry},
        {MessageButtons::OkCancel, 9, MessageAnswer::Ok},
    };
    DefaultAnswerDialogService service;
    for (const auto &row : cases) {
        MessageRequest request;
        request.buttons = row.buttons;
        request.defaultButton = row.defaultButton;
        EXPECT_EQ(service.messageBox(request), row.answer);
    }
}

TEST(DialogServiceTest, ScriptedServiceRecordsAndAnswersInOrder)
{
    ScriptedDialogService service({MessageAnswer::No});
    MessageRequest request{u"Sure?"_s, u"Quillmend"_s, MessageIcon::Question, MessageButtons::YesNo,
                           1};
    EXPECT_EQ(service.messageBox(request), MessageAnswer::No);
    // The queue held one answer; once it is used up the service answers Yes, which is button 1 of
    // YesNo, the request's default.
    EXPECT_EQ(service.messageBox(request), MessageAnswer::Yes);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().first().text, u"Sure?"_s);

    service.setCategoryChoices({u"A;B"_s, std::nullopt});
    EXPECT_EQ(service.chooseCategories(u"A"_s, {u"A"_s, u"B"_s}), u"A;B"_s);
    EXPECT_EQ(service.chooseCategories(u"A"_s, {}), std::nullopt);
    // With no choices left, the current categories come back unchanged.
    EXPECT_EQ(service.chooseCategories(u"C"_s, {}), u"C"_s);
}
