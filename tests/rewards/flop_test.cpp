#include "rewards/flop.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "rewards/flop_all.h"
#include "tests/rewards/daily_panels_fixture.h"

namespace pondrix {
namespace {

using testing_support::DailyPanelsFixture;

// The cases include an empty list, a single value, duplicates, negatives and lists already in
// order or fully reversed, with std::sort as the reference.
TEST(FlopSort, BubbleSortOrdersAscending) {
  const std::vector<std::vector<int>> cases = {
      {}, {5}, {3, 1, 2}, {1, 2, 3}, {9, 7, 5, 3, 1}, {4, 4, 1, 4}, {-1, 0, -5}};
  for (std::vector<int> c : cases) {
    std::vector<int> want = c;
    std::sort(want.begin(), want.end());
    FlopCards::BubbleSort(c);
    EXPECT_EQ(c, want);
  }
}

class FlopTest : public DailyPanelsFixture {
 protected:
  // Builds the tree that both variants expect. The order of children matters, since the helpers
  // below reach them by index: a card has its video mark first, and a face holds its text two
  // levels down.
  template <typename T>
  T& add_cards(const char* name, engine::Button** close = nullptr) {
    engine::GameObject& root = element(*canvas, name);
    T& panel = root.add_component<T>();
    engine::GameObject& cards = element(root, "ButtonObject");
    engine::GameObject& faces = element(root, "BoxObject");
    for (int k = 0; k < 3; ++k) {
      engine::GameObject& c = button(cards, "Card").game_object();
      image(c, "Video");
      image(c, "Label");
      engine::GameObject& amount = element(image(faces, "Face").game_object(), "Amount");
      element(amount, "Text").add_component<engine::Text>();
    }
    panel.ButtonObject = cards;
    panel.BoxObject = faces;
    panel.ButtonNext = button(root, "ButtonNext");
    if (close) *close = &button(root, "ButtonClose");
    panel._BoxIcon = sprite("box");
    panel._GoldIcon = sprite("gold");
    // A fixed seed makes every run deal the same amounts.
    panel.seed(3);
    return panel;
  }
  void SetUp() override {
    DailyPanelsFixture::SetUp();
    flop = &add_cards<Flop>("Flop");
    engine::Button* close = nullptr;
    all = &add_cards<FlopAll>("FlopAll", &close);
    all->ButtonClose = *close;
    // There is one amount more than there are cards, so an opening deals only some of them.
    plan->_FlopGoldArr = {10, 50, 20, 90};
    plan->_Flop = engine::Handle<FlopPanel>(flop);
    plan->_FlopAll = engine::Handle<FlopPanel>(all);
    // Loading comes last, when both panels and the plan's links to them are in place.
    scene->load();
  }
  void open() {
    flop->Show([this] { ++nexts; },
               [this](int amount, engine::GameObject* face) {
                 amounts.push_back(amount);
                 faces.push_back(face);
               });
  }
  static std::string text_of(engine::GameObject* face) {
    return face->child(0)->child(0)->get_component<engine::Text>()->text;
  }
  static bool mark_shown(FlopCards& p, int k) {
    return p.ButtonObject->child(static_cast<std::size_t>(k))->child(0)->active_self();
  }

  Flop* flop = nullptr;
  FlopAll* all = nullptr;
  std::vector<int> amounts;
  std::vector<engine::GameObject*> faces;
  int nexts = 0;
};

// Cards give the opening's amounts smallest first, whichever card is touched; a second flip
// while the first card's coins still fly reports the amount its own card shows.
TEST_F(FlopTest, FlipsGiveTheAmountsInFlipOrderAndTheThirdCostsAVideo) {
  plan->MoreAD[7] = 1;
  open();
  EXPECT_TRUE(flop->game_object().active_self());
  const std::array<int, 3> dealt = flop->_rewardArr;
  EXPECT_TRUE(std::is_sorted(dealt.begin(), dealt.end()));
  for (const int a : dealt)
    EXPECT_NE(std::find(plan->_FlopGoldArr.begin(), plan->_FlopGoldArr.end(), a),
              plan->_FlopGoldArr.end());

  flop->card(2)->press();
  EXPECT_FALSE(mark_shown(*flop, 0));
  EXPECT_FALSE(flop->ButtonNext->game_object().active_self());
  frames(3);
  flop->card(0)->press();  // coins of card 2 still flying
  EXPECT_TRUE(mark_shown(*flop, 1)) << "the last card costs a video";
  EXPECT_FALSE(flop->card(2)->enabled());
  run_for(1.4);
  // Each burst pays when its own coins land, and their flight times vary, so the second flip's
  // coins may land first: each payment is checked against the face it names, and each card's
  // face against the flip order (card 2 first).
  ASSERT_EQ(amounts.size(), 2u);
  for (std::size_t i = 0; i < amounts.size(); ++i)
    EXPECT_EQ(text_of(faces[i]), std::to_string(amounts[i]));
  EXPECT_EQ(std::minmax(amounts[0], amounts[1]), std::minmax(dealt[0], dealt[1]));
  engine::GameObject* faces_row = flop->BoxObject.get();
  EXPECT_EQ(text_of(faces_row->child(2)), std::to_string(dealt[0]));
  EXPECT_EQ(text_of(faces_row->child(0)), std::to_string(dealt[1]));
  EXPECT_TRUE(flop->ButtonNext->game_object().active_self());

  flop->card(1)->press();
  answer_video(false);
  EXPECT_TRUE(flop->card(1)->enabled()) << "a failed video flips nothing";
  flop->card(1)->press();
  answer_video(true);
  run_for(1.4);
  ASSERT_EQ(amounts.size(), 3u);
  EXPECT_EQ(amounts[2], dealt[2]);

  const std::size_t asked = videos_asked();
  flop->ButtonNext->press();
  EXPECT_FALSE(flop->game_object().active_self());
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(videos_asked(), asked + 1) << "Next plays one extra capped video";
}

TEST_F(FlopTest, EveryThirdOpeningIsTheAllCardsVariant) {
  for (int opening = 1; opening <= 6; ++opening) {
    SCOPED_TRACE(opening);
    open();
    const bool third = opening % 3 == 0;
    EXPECT_EQ(all->game_object().active_self(), third);
    EXPECT_EQ(flop->game_object().active_self(), !third);
    // Both panels are hidden by hand so that the next pass sees only what its own opening shows.
    // Openings 3 and 6 are the ones that bring the other variant.
    flop->game_object().set_active(false);
    all->game_object().set_active(false);
  }
}

// The all-cards variant: after two flips the cards hide and Next and Close appear; Next plays a
// video (a failed one leaves both usable), turns the last card and closes the panel itself.
TEST_F(FlopTest, AllCardsNextTurnsTheLastCardAndCloses) {
  // Only the third opening brings up this variant. The first two just move the count on.
  open();
  open();
  open();
  ASSERT_TRUE(all->game_object().active_self());
  all->card(1)->press();
  all->card(0)->press();
  frames(2);
  EXPECT_FALSE(all->card(2)->game_object().active_self());
  EXPECT_TRUE(all->ButtonNext->game_object().active_self());
  EXPECT_TRUE(all->ButtonClose->game_object().active_self());
  run_for(1.4);
  ASSERT_EQ(amounts.size(), 2u);

  // Both buttons lock while the video is out, so a second press cannot start another video or
  // close the panel under it.
  all->ButtonNext->press();
  EXPECT_FALSE(all->ButtonClose->is_interactable());
  answer_video(false);
  EXPECT_TRUE(all->ButtonNext->is_interactable());
  EXPECT_TRUE(all->ButtonClose->is_interactable());
  all->ButtonNext->press();
  answer_video(true);
  EXPECT_TRUE(all->game_object().active_self()) << "it closes once the coins have landed";
  run_for(1.4);
  ASSERT_EQ(amounts.size(), 3u);
  // The card turned by Next pays the last and largest of the sorted amounts.
  EXPECT_EQ(amounts[2], all->_rewardArr[2]);
  EXPECT_FALSE(all->game_object().active_self());
  EXPECT_EQ(nexts, 1);
}

}  // namespace
}  // namespace pondrix
