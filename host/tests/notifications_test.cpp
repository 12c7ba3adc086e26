// The host's notification bookkeeping: scheduling, pending and active lists, channels and actions.
#include <gtest/gtest.h>

#include "ipc/command_error.h"
#include "notifications/notification_registry.h"
#include "notifications/timestamp.h"

namespace quenby {
namespace {

using nlohmann::json;

Notification parsed(const char* text) {
  return notificationFrom(json::parse(text));
}

TEST(Timestamp, ReadsAndWritesDateTimes) {
  struct Case {
    const char* text;
    int64_t millis;
  };
  for (auto [text, millis] : {Case{"1970-01-01T00:00:00Z", 0}, Case{"2026-12-16T14:00:00.250Z", 1797429600250},
                              Case{"2026-12-16T15:00:00+01:00", 1797429600000},
                              Case{"2024-02-29T23:59:59.9-00:30", 1709252999900}, Case{"1969-12-31T23:59:59.999Z", -1}})
    EXPECT_EQ(parseTimestamp(text), millis) << text;
  EXPECT_EQ(formatTimestamp(1797429600250), "2026-12-16T14:00:00.250Z");
  EXPECT_EQ(formatTimestamp(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(parseTimestamp(formatTimestamp(1709252999900)), 1709252999900);
  for (const char* bad :
       {"", "2026-12-16", "2026-12-16T14:00Z", "2026-12-16 14:00:00Z", "2026-12-16T14:00:00", "2023-02-29T00:00:00Z",
        "2026-13-01T00:00:00Z", "2026-12-16T24:00:00Z", "2026-12-16T14:00:00+25:00", "tomorrow"})
    EXPECT_THROW(parseTimestamp(bad), CommandArgumentError) << bad;
}

TEST(NotificationArgs, ReadsANotificationOrRefusesIt) {
  auto notification = parsed(
      R"({"id":7,"title":"Claim","body":"Submitted","channelId":"claims","schedule":{"at":"2026-12-16T14:00:00Z"}})");
  EXPECT_EQ(notification.id, 7);
  EXPECT_EQ(notification.toJson(), json::parse(R"({"id":7,"title":"Claim","body":"Submitted","channelId":"claims",
                                                    "schedule":{"at":"2026-12-16T14:00:00.000Z"}})"));
  for (const char* bad : {R"([])", R"({"body":"no title"})", R"({"title":5})", R"({"title":"t","id":"7"})",
                          R"({"title":"t","id":4294967296})", R"({"title":"t","schedule":"2026-12-16T14:00:00Z"})",
                          R"({"title":"t","schedule":{"at":"soon"}})"})
    EXPECT_THROW(notificationFrom(json::parse(bad)), CommandArgumentError) << bad;
}

TEST(NotificationRegistry, ScheduledNotificationsArePendingUntilDueThenActiveUntilClosed) {
  NotificationRegistry registry;
  auto prepared = registry.prepare({parsed(R"({"title":"later","schedule":{"at":"2026-12-16T14:00:10Z"}})"),
                                    parsed(R"({"title":"sooner","schedule":{"at":"2026-12-16T14:00:05Z"}})"),
                                    parsed(R"({"id":1,"title":"given one"})")});
  // Ids given by the page are kept; the others get free ones.
  EXPECT_EQ(prepared[2].id, 1);
  EXPECT_NE(prepared[0].id, prepared[1].id);
  EXPECT_NE(prepared[0].id, 1);
  registry.schedule(prepared[0]);
  registry.schedule(prepared[1]);
  registry.shown(prepared[2]);

  ASSERT_EQ(registry.pending().size(), 2u);
  EXPECT_EQ(registry.pending()[0].title, "sooner");
  EXPECT_EQ(registry.nextDue(), parseTimestamp("2026-12-16T14:00:05Z"));
  EXPECT_TRUE(registry.takeDue(parseTimestamp("2026-12-16T14:00:04.999Z")).empty());
  auto due = registry.takeDue(parseTimestamp("2026-12-16T14:00:05Z"));
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].title, "sooner");
  registry.shown(due[0]);
  EXPECT_EQ(registry.active().size(), 2u);

  // A cancelled notification never comes due; unknown ids are ignored.
  registry.cancel({prepared[0].id, 999});
  EXPECT_TRUE(registry.pending().empty());
  EXPECT_FALSE(registry.nextDue());
  EXPECT_TRUE(registry.takeDue(parseTimestamp("2030-01-01T00:00:00Z")).empty());

  registry.closed(1);
  ASSERT_EQ(registry.active().size(), 1u);
  EXPECT_EQ(registry.active()[0].title, "sooner");
  EXPECT_EQ(registry.findActive(1), nullptr);

  // Fresh ids avoid those in use and run on past closed ones.
  auto next = registry.prepare({parsed(R"({"title":"x"})"), parsed(R"({"title":"y"})")});
  EXPECT_FALSE(registry.findActive(next[0].id));
  EXPECT_NE(next[0].id, due[0].id);
  EXPECT_NE(next[0].id, next[1].id);
  for (const auto& notification : next) EXPECT_NE(notification.id, 1);
}

TEST(NotificationRegistry, ABatchIsRefusedWholeWhenOneNotificationIsWrong) {
  NotificationRegistry registry;
  registry.createChannel(channelFrom(json::parse(R"({"id":"claims","name":"Claims"})")));
  for (const char* bad :
       {R"({"title":"b","channelId":"nope"})", R"({"title":"b","actionTypeId":"nope"})", R"({"id":3,"title":"b"})"}) {
    EXPECT_THROW(registry.prepare({parsed(R"({"id":3,"title":"a","channelId":"claims"})"), parsed(bad)}),
                 CommandArgumentError)
        << bad;
  }
  auto fresh = registry.prepare({parsed(R"({"title":"a"})")});
  EXPECT_EQ(fresh[0].id, 1);  // nothing was taken by the refused batches
}

TEST(NotificationRegistry, ChannelsMapImportanceToUrgency) {
  NotificationRegistry registry;
  for (const char* channel : {R"({"id":"quiet","name":"Quiet","importance":1})", R"({"id":"plain","name":"Plain"})",
                              R"({"id":"loud","name":"Loud","importance":4,"description":"Approvals"})"})
    registry.createChannel(channelFrom(json::parse(channel)));
  struct Case {
    const char* notification;
    Urgency urgency;
  };
  for (auto [notification, urgency] :
       {Case{R"({"title":"t","channelId":"quiet"})", Urgency::Low},
        Case{R"({"title":"t","channelId":"plain"})", Urgency::Normal},
        Case{R"({"title":"t","channelId":"loud"})", Urgency::Critical}, Case{R"({"title":"t"})", Urgency::Normal}})
    EXPECT_EQ(registry.urgencyOf(parsed(notification)), urgency) << notification;
  EXPECT_EQ(urgencyFor(0), Urgency::Low);
  EXPECT_EQ(registry.channels().size(), 3u);
  registry.deleteChannel("quiet");
  EXPECT_THROW(registry.deleteChannel("quiet"), CommandArgumentError);
  EXPECT_THROW(registry.prepare({parsed(R"({"title":"t","channelId":"quiet"})")}), CommandArgumentError);
  for (const char* bad : {R"({"name":"x"})", R"({"id":"x"})", R"({"id":"x","name":"X","importance":5})",
                          R"({"id":"x","name":"X","importance":-1})"})
    EXPECT_THROW(channelFrom(json::parse(bad)), CommandArgumentError) << bad;
}

TEST(NotificationRegistry, ActionTypesGiveNotificationsTheirButtons) {
  NotificationRegistry registry;
  registry.registerActionTypes(actionTypesFrom(json::parse(
      R"([{"id":"review","actions":[{"id":"approve","title":"Approve"},{"id":"reject","title":"Reject"}]}])")));
  auto actions = registry.actionsOf(parsed(R"({"title":"t","actionTypeId":"review"})"));
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1].title, "Reject");
  EXPECT_TRUE(registry.actionsOf(parsed(R"({"title":"t"})")).empty());
  for (const char* bad : {R"({"id":"x"})", R"([{"id":"x"}])", R"([{"id":"x","actions":[{"id":"a"}]}])",
                          R"([{"id":"x","actions":[{"id":"default","title":"Open"}]}])",
                          R"([{"id":"x","actions":[{"id":"a","title":"A"},{"id":"a","title":"B"}]}])",
                          R"([{"id":"x","actions":[]},{"id":"x","actions":[]}])"})
    EXPECT_THROW(actionTypesFrom(json::parse(bad)), CommandArgumentError) << bad;
}

}  // namespace
}  // namespace quenby
