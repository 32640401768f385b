/*
 * Drives a pair of vehicle files the way its window would: text changes in a field, a field is
 * left, the Fix command is clicked. After each step it looks at the change flags, the save
 * commands, the Fix button, the marks and the error messages. Texts put in with Fill reach the
 * fields without running handlers, so whatever changes afterwards comes from the call under test.
 * The handlers act only once pair.Loaded is set, and googletest builds a new fixture for each
 * test, so state carries over only between steps of one test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vehicle/Errors.h"
#include "vehicle/PairFixture.h"

namespace dravik::test {
namespace {

using F = FieldId;

constexpr Command kSaveCommands[] = {Command::OKButton,        Command::CancelButton,
                                     Command::SpeedButtonSave, Command::SpeedButtonUndo,
                                     Command::FileSaveItem,    Command::EditUndoItem};

class HandlersTest : public PairFixture {
 protected:
  // A pair as a successful read leaves it: values in range, nothing changed.
  void LoadInRange() {
    // The values go in before Loaded is set, so that filling them cannot count as a user's change.
    // The change flags and save commands are not reset here; a test that loads twice must clear
    // them itself.
    FillInRange();
    pair.Loaded = true;
    pair.Commands.Set(Command::FixCarSizeButton, pair.CheckRanges());
  }

  // True only when all six are on. This is not the opposite of AnySaveCommandEnabled: with three
  // on, this returns false and the other true. Use this one to assert that all are on, and a false
  // result from the other to assert that all are off.
  bool SaveCommandsEnabled() const {
    for (Command c : kSaveCommands) {
      if (!pair.Commands.Enabled(c)) {
        return false;
      }
    }
    return true;
  }
  bool AnySaveCommandEnabled() const {
    for (Command c : kSaveCommands) {
      if (pair.Commands.Enabled(c)) {
        return true;
      }
    }
    return false;
  }

  // The message of the program's error the call raised; "" when it raised none.
  template <typename Call>
  std::string ErrorOf(Call call) {
    // Only ProgramError and types derived from it become text. Another exception passes through
    // and fails the test, so it cannot be mistaken for "no error".
    try {
      call();
    } catch (const ProgramError& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(HandlersTest, EveryFieldHasTheWindowsBoundsAndTheDerivedOnesAreReadOnly) {
  for (int i = 0; i < kFieldCount; ++i) {
    // The cast relies on the FieldId values running from 0 to kFieldCount - 1 without gaps.
    const auto id = static_cast<FieldId>(i);
    const FieldModel& f = pair.Field(id);
    EXPECT_EQ(f.Name(), FieldName(id));
    EXPECT_EQ(f.MinValue(), -65535) << FieldName(id);
    EXPECT_EQ(f.MaxValue(), 65535) << FieldName(id);
    EXPECT_EQ(f.ReadOnly(), FieldSide(id) == Side::Derived) << FieldName(id);
  }
}

TEST_F(HandlersTest, NothingHappensWhileNoPairIsLoaded) {
  for (int i = 0; i < kFieldCount; ++i) {
    FieldModel& f = pair.Field(static_cast<FieldId>(i));
    // The same text raises an error in a loaded pair; see TextThatIsNotANumberRunsNoRangeCheck.
    EXPECT_EQ(ErrorOf([&] { f.SetText("1.2.3"); }), "") << f.Name();
    EXPECT_EQ(ErrorOf([&] { pair.FloatExit(f); }), "") << f.Name();
    EXPECT_EQ(f.GetMark(), Mark::Normal) << f.Name();
    f.SetText("");
    pair.FloatExit(f);
    EXPECT_EQ(f.Text(), "") << f.Name();  // leaving an empty field leaves it empty
  }
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_FALSE(pair.BoxChanged);
  EXPECT_FALSE(AnySaveCommandEnabled());
  EXPECT_FALSE(FixEnabled());
  EXPECT_EQ(pair.LastFieldError, "");
  EXPECT_TRUE(prompts.questions.empty());
}

struct SideCase {
  FieldId field;
  // True when the field belongs to the vehicle file, false when it belongs to the bounding box.
  bool car;
};

class HandlerSideTest : public HandlersTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(HandlerSideTest, ChangeMarksItsSideChangedAndEnablesSaving) {
  LoadInRange();
  ASSERT_FALSE(AnySaveCommandEnabled());
  pair.Field(GetParam().field).SetText("1");
  EXPECT_EQ(pair.CarChanged, GetParam().car);
  // Exactly one flag may be set, so an edit on one side never marks the other file for saving.
  EXPECT_EQ(pair.BoxChanged, !GetParam().car);
  EXPECT_TRUE(SaveCommandsEnabled());
  EXPECT_TRUE(prompts.questions.empty());
}

// The last argument names each case after its field. Googletest needs these names to be unique, so
// a field can be listed only once.
INSTANTIATE_TEST_SUITE_P(Fields, HandlerSideTest,
                         ::testing::Values(SideCase{F::CarSizeX, true}, SideCase{F::CarSizeZ, true},
                                           SideCase{F::ITY, true}, SideCase{F::COGZ, true},
                                           SideCase{F::BoxLowerX, false},
                                           SideCase{F::BoxUpperZ, false}),
                         [](const auto& info) { return std::string(FieldName(info.param.field)); });

TEST_F(HandlersTest, DerivedFieldsRunNoHandler) {
  LoadInRange();
  pair.Field(F::BoxSizeX).SetValue(99);
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_FALSE(pair.BoxChanged);
  EXPECT_FALSE(AnySaveCommandEnabled());
}

TEST_F(HandlersTest, ChangeSetsTheFixButtonFromTheRangeCheck) {
  LoadInRange();
  ASSERT_FALSE(FixEnabled());
  pair.Field(F::ITX).SetText("4");
  EXPECT_TRUE(FixEnabled());
  EXPECT_EQ(RedFields(), std::set<std::string>{"ITX"});
  pair.Field(F::ITX).SetText("2");
  EXPECT_FALSE(FixEnabled());
  EXPECT_EQ(RedFields(), std::set<std::string>{});
  // A box corner recomputes the box size.
  pair.Field(F::BoxUpperZ).SetText("11");
  EXPECT_EQ(Text(F::BoxSizeZ), "20.5");
  EXPECT_TRUE(FixEnabled());
}

TEST_F(HandlersTest, TextThatIsNotANumberFailsWithTheConversionMessage) {
  LoadInRange();
  FieldModel& f = pair.Field(F::CarSizeX);
  f.SetText("");
  // The steps imitate typing: empty, then "5", then "5-". Only the last may raise; an error from
  // the first two would escape and fail the test.
  f.SetText("5");
  EXPECT_EQ(ErrorOf([&] { f.SetText("5-"); }), "'5-' is not a valid floating point value");
  // The text is kept although the call raised, so the user can still correct it.
  EXPECT_EQ(f.Text(), "5-");
  EXPECT_EQ(f.GetMark(), Mark::NotANumber);
  EXPECT_EQ(pair.LastFieldError, "'5-' is not a valid floating point value");
  // The side is changed and savable all the same.
  EXPECT_TRUE(pair.CarChanged);
  EXPECT_TRUE(SaveCommandsEnabled());
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(HandlersTest, TextThatIsNotANumberRunsNoRangeCheck) {
  LoadInRange();
  ASSERT_FALSE(FixEnabled());
  // Read as -65535 this would turn ITX and BoxSizeX red and enable Fix.
  EXPECT_NE(ErrorOf([&] { pair.Field(F::CarSizeX).SetText("1.2.3"); }), "");
  EXPECT_FALSE(FixEnabled());
  EXPECT_EQ(RedFields(), std::set<std::string>{});

  // A box corner that is not a number leaves the box size as it was.
  EXPECT_NE(ErrorOf([&] { pair.Field(F::BoxUpperX).SetText("x"); }), "");
  EXPECT_EQ(Text(F::BoxSizeX), "2.8");
  EXPECT_TRUE(pair.BoxChanged);
}

TEST_F(HandlersTest, EntryInProgressRaisesNothing) {
  LoadInRange();
  FieldModel& f = pair.Field(F::BoxLowerZ);
  // None of these is a number yet, but each can be the start of one, such as "-" before "-9.5".
  for (const char* text : {"", "-", "+"}) {
    EXPECT_EQ(ErrorOf([&] { f.SetText(text); }), "") << "for '" << text << "'";
    EXPECT_EQ(f.GetMark(), Mark::Normal);
  }
  EXPECT_TRUE(pair.BoxChanged);
}

TEST_F(HandlersTest, LeavingAnEntryInProgressMakesItZeroAndChanged) {
  for (const char* text : {"", "-", "+"}) {
    LoadInRange();
    // The previous pass left the flag and the commands on. Without this reset the second and third
    // texts would pass even if leaving the field did nothing.
    pair.CarChanged = false;
    pair.Commands.SetSaveCommands(false);
    Fill({{F::ITY, text}});
    pair.FloatExit(pair.Field(F::ITY));
    EXPECT_EQ(Text(F::ITY), "0") << "for '" << text << "'";
    EXPECT_TRUE(pair.CarChanged);
    EXPECT_TRUE(SaveCommandsEnabled());
  }
}

TEST_F(HandlersTest, LeavingAFieldSetsTheFixButtonWithoutMarkingAChange) {
  LoadInRange();
  Fill({{F::BoxLowerY, "0"}});  // as if read so, with no check run yet
  ASSERT_FALSE(FixEnabled());
  pair.FloatExit(pair.Field(F::BoxLowerY));
  // The lower corner at 0 is out of range, and leaving the field is what first runs the check.
  EXPECT_TRUE(FixEnabled());
  EXPECT_EQ(RedFields(), std::set<std::string>{"BoxLowerY"});
  EXPECT_FALSE(pair.BoxChanged);
  EXPECT_FALSE(AnySaveCommandEnabled());
}

TEST_F(HandlersTest, LeavingATextThatIsNotANumberFails) {
  LoadInRange();
  Fill({{F::COGX, "1e5e"}});
  EXPECT_EQ(ErrorOf([&] { pair.FloatExit(pair.Field(F::COGX)); }),
            "'1e5e' is not a valid floating point value");
  EXPECT_EQ(Text(F::COGX), "1e5e");
  EXPECT_EQ(pair.Field(F::COGX).GetMark(), Mark::NotANumber);
  EXPECT_FALSE(pair.CarChanged);  // leaving alone changes nothing
}

TEST_F(HandlersTest, LeavingATextThatIsNotANumberKeepsTheFixButton) {
  LoadInRange();
  // ITX at 9 is out of range, so a range check would enable Fix. The button staying off shows that
  // the bad text in CarSizeX stops the handler before any check.
  Fill({{F::ITX, "9"}, {F::CarSizeX, "abc"}});
  ASSERT_FALSE(FixEnabled());
  EXPECT_NE(ErrorOf([&] { pair.FloatExit(pair.Field(F::CarSizeX)); }), "");
  EXPECT_FALSE(FixEnabled());
}

TEST_F(HandlersTest, FixThatChangesValuesRunsTheHandlersAndMakesThePairSavable) {
  FillInRange();
  // One bad value on each side, so that both change flags must come on: ITX goes from 5 to 3,
  // BoxLowerY from -0.25 to 0.25.
  Fill({{F::ITX, "5"}, {F::BoxLowerY, "-0.25"}});
  pair.Loaded = true;
  pair.Commands.Set(Command::FixCarSizeButton, pair.CheckRanges());
  ASSERT_TRUE(FixEnabled());
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::ITX), "3");
  EXPECT_EQ(Text(F::BoxLowerY), "0.25");
  EXPECT_TRUE(pair.CarChanged);
  EXPECT_TRUE(pair.BoxChanged);
  EXPECT_TRUE(SaveCommandsEnabled());
  EXPECT_FALSE(FixEnabled());
}

TEST_F(HandlersTest, FixOnOneSideMarksOnlyThatSide) {
  FillInRange();
  // Both fields are on the vehicle's side, so the box flag must stay off.
  Fill({{F::CarSizeZ, "-20"}, {F::ITZ, "3"}});
  pair.Loaded = true;
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::CarSizeZ), "0");
  EXPECT_TRUE(pair.CarChanged);
  EXPECT_FALSE(pair.BoxChanged);
  EXPECT_TRUE(SaveCommandsEnabled());
}

TEST_F(HandlersTest, FixThatChangesNothingLeavesTheFlags) {
  FillInRange();
  // These corners make the box 4 wide, which is out of range but which Fix does not alter. The
  // button was not set beforehand, so finding it on afterwards shows that the click itself updates
  // it.
  Fill({{F::BoxUpperX, "2"}, {F::BoxLowerX, "-2"}});
  pair.Loaded = true;
  pair.FixCarSizeClick();
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_FALSE(pair.BoxChanged);
  EXPECT_FALSE(AnySaveCommandEnabled());
  EXPECT_TRUE(FixEnabled());

  // Flags set before stay set.
  pair.CarChanged = true;
  // A click that corrects nothing must not clear the mark of an earlier unsaved edit.
  pair.FixCarSizeClick();
  EXPECT_TRUE(pair.CarChanged);
  EXPECT_FALSE(pair.BoxChanged);
}

TEST_F(HandlersTest, FixWhileNoPairIsLoadedChangesNoFlags) {
  FillInRange();
  Fill({{F::ITX, "5"}});
  // Loaded is still false: the value is corrected from 5 to 3 all the same, but the handlers that
  // would mark the change stay silent.
  pair.FixCarSizeClick();
  EXPECT_EQ(Text(F::ITX), "3");
  EXPECT_FALSE(pair.CarChanged);
  EXPECT_FALSE(AnySaveCommandEnabled());
}

}  // namespace
}  // namespace dravik::test
