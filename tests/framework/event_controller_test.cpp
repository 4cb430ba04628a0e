/*
 * Pins down the rules of EventController, a static table from an event key to an ordered list of
 * handlers. A key is an enumeration type together with its value, and a handler is identified by
 * the object it was made as, not by its code. SendMessage runs the list as it stood when the send
 * began, so handlers may add, remove or send while it runs. The handlers from record() append
 * their names to calls, which makes the running order visible as a list of strings.
 */
#include "framework/event_controller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pondrix {
namespace {

class EventControllerTest : public testing::Test {
 protected:
  // The table is static and outlasts a fixture. Clearing before a test drops leftovers; clearing
  // after it matters because handlers hold this or references to locals, which would dangle at a
  // later send.
  void SetUp() override { EventController::Clear(); }
  void TearDown() override { EventController::Clear(); }

  // Each call makes a handler with an identity of its own, even for an equal name. The name is
  // copied into the handler, as the parameter is gone by the time it runs.
  EventHandler record(std::string name) {
    return make_handler([this, name] { calls.push_back(name); });
  }
  std::vector<std::string> calls;
};

TEST_F(EventControllerTest, KeysCompareEnumerationAndValue) {
  const EventHandler in_game = record("in_game");
  const EventHandler firework = record("firework");
  EventController::AddListener(Game_State::In_Game, in_game);
  EventController::AddListener(Game_Event::Firework, firework);

  EventController::SendMessage(Game_Event::Find_Start);  // 2, like In_Game
  EventController::SendMessage(Game_State::Game_Over);   // 3, like Firework
  EventController::SendMessage(UIEvent::Click_Start);    // never registered
  // With the number alone as the key, the sends above would have run both handlers: 2 is In_Game
  // as well as Find_Start, and 3 is Firework as well as Game_Over.
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(EventController::HasListener(Game_Event::Find_Start));

  EventController::SendMessage(Game_State::In_Game);
  EventController::SendMessage(Game_Event::Firework);
  EXPECT_EQ(calls, (std::vector<std::string>{"in_game", "firework"}));
}

TEST_F(EventControllerTest, DuplicateRegistrationsRunEachAndGoInOneRemove) {
  const EventHandler a = record("a");
  const EventHandler b = record("b");
  EventController::AddListener(UIEvent::PH, a);
  EventController::AddListener(UIEvent::PH, b);
  EventController::AddListener(UIEvent::PH, a);
  EventController::SendMessage(UIEvent::PH);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

  // Takes out both entries of a, the first and the third, and leaves b in place.
  EventController::RemoveListener(UIEvent::PH, a);
  calls.clear();
  EventController::SendMessage(UIEvent::PH);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

  EventController::RemoveListener(UIEvent::PH, b);
  EXPECT_FALSE(EventController::HasListener(UIEvent::PH));
  // Removing what is not there, from a key that is absent, is silent.
  EventController::RemoveListener(UIEvent::PH, b);
  EventController::RemoveListener(UIEvent::Stop_PH, a);
}

TEST_F(EventControllerTest, HandlerIdentityIsTheObjectNotTheCode) {
  // Two handlers made from equal code are still two handlers.
  const EventHandler first = record("x");
  const EventHandler second = record("x");
  // A copy keeps the identity of its source, so it can stand in for it when removing.
  const EventHandler copy_of_first = first;
  EventController::AddListener(Audio_Event::Click, first);
  EventController::AddListener(Audio_Event::Click, second);
  EventController::RemoveListener(Audio_Event::Click, copy_of_first);
  EventController::SendMessage(Audio_Event::Click);
  // Both handlers write "x", so it is the count that shows one of them is left.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventControllerTest, ReaddingMovesAHandlerToTheEnd) {
  const EventHandler a = record("a");
  const EventHandler b = record("b");
  EventController::AddListener(Game_Event::Create_Map, a);
  EventController::AddListener(Game_Event::Create_Map, b);
  // Takes the list from [a, b] to [b], and the add below makes it [b, a]: a handler does not get
  // its old place back.
  EventController::RemoveListener(Game_Event::Create_Map, a);
  EventController::AddListener(Game_Event::Create_Map, a);
  EventController::SendMessage(Game_Event::Create_Map);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventControllerTest, ASendFinishesTheListItTook) {
  EventHandler late = record("late");
  EventHandler second = record("second");
  // The lambda refers to late and second, so they are declared before it. During the first send
  // the table goes from [first, second] to [first, late], yet that send still runs second and
  // leaves late alone.
  const EventHandler first = make_handler([&] {
    calls.push_back("first");
    EventController::RemoveListener(Game_State::Enter_Main, second);
    EventController::AddListener(Game_State::Enter_Main, late);
  });
  EventController::AddListener(Game_State::Enter_Main, first);
  EventController::AddListener(Game_State::Enter_Main, second);

  EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  // This send took [first, late]; the second `late` its first handler adds shows next time.
  calls.clear();
  EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EventControllerTest, HandlerRemovingItselfAndTheLastKeySurvives) {
  // Declared empty first so that the lambda can refer to self, which is then assigned the handler
  // made from it. The handler can so remove itself by its own identity while it is running.
  EventHandler self;
  self = make_handler([&] {
    calls.push_back("self");
    EventController::RemoveListener(UIEvent::Update_Level, self);
  });
  EventController::AddListener(UIEvent::Update_Level, self);
  EventController::SendMessage(UIEvent::Update_Level);
  // The handler is gone from the table by now, so this send adds nothing to calls.
  EventController::SendMessage(UIEvent::Update_Level);
  EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
  EXPECT_FALSE(EventController::HasListener(UIEvent::Update_Level));
  self = EventHandler();  // break the handler's reference to itself
}

TEST_F(EventControllerTest, NestedSendsCompleteBeforeTheOuterContinues) {
  // A send inside a handler runs at once and is not queued. Enter_Main starts outer_first, which
  // sends Create_Map, whose handler sends Map_Load_Success; outer_second runs after these have
  // returned.
  const EventHandler outer_first = make_handler([&] {
    calls.push_back("enter_main");
    EventController::SendMessage(Game_Event::Create_Map);
  });
  const EventHandler outer_second = record("enter_main_2");
  const EventHandler inner = make_handler([&] {
    calls.push_back("create_map");
    EventController::SendMessage(Game_Event::Map_Load_Success);
  });
  const EventHandler innermost = record("map_load_success");
  EventController::AddListener(Game_State::Enter_Main, outer_first);
  EventController::AddListener(Game_State::Enter_Main, outer_second);
  EventController::AddListener(Game_Event::Create_Map, inner);
  EventController::AddListener(Game_Event::Map_Load_Success, innermost);

  EventController::SendMessage(Game_State::Enter_Main);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter_main", "create_map", "map_load_success",
                                             "enter_main_2"}));
}

TEST_F(EventControllerTest, ArgumentReachesEveryHandlerAndClearEmptiesTheTable) {
  int seen = 0;
  // Built straight from a callable that takes the argument, unlike the make_handler callables
  // here, which take none. std::any_cast throws if the value sent is not exactly an int.
  const EventHandler h([&](EventArg arg) { seen += std::any_cast<int>(arg); });
  EventController::AddListener(Game_Event::Update_Step, h);
  EventController::AddListener(Game_Event::Update_Step, h);
  EventController::SendMessage(Game_Event::Update_Step, std::any(21));
  // h is registered twice and gets the same 21 each time, so 21 + 21 = 42.
  EXPECT_EQ(seen, 42);

  EventController::Clear();
  EXPECT_FALSE(EventController::HasListener(Game_Event::Update_Step));
  EventController::SendMessage(Game_Event::Update_Step, std::any(1));
  // Had Clear left an entry behind, the send of 1 would have raised the sum.
  EXPECT_EQ(seen, 42);
}

}  // namespace
}  // namespace pondrix
