#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "platform/Locale.h"
#include "support/DecimalSeparator.h"
#include "support/ScriptedPrompts.h"
#include "vehicle/FilePair.h"

namespace dravik::test {

// A file pair with scripted prompts, filled by hand instead of from files, with "." as
// the decimal separator whatever the machine's locale says.
class PairFixture : public ::testing::Test {
 protected:
  using Texts = std::initializer_list<std::pair<FieldId, const char*>>;

  // Writes the texts as reading does: with Loaded false, so that no handler runs.
  // Loaded is as before afterwards.
  void Fill(Texts texts) {
    const bool loaded = pair.Loaded;
    pair.Loaded = false;
    for (const auto& [id, text] : texts) {
      pair.Field(id).SetText(text);
    }
    pair.Loaded = loaded;
  }

  // A pair whose values are all in range: width 3, height 4, length 20.
  void FillInRange() {
    Fill({{FieldId::CarSizeX, "3"},
          {FieldId::CarSizeY, "4"},
          {FieldId::CarSizeZ, "20"},
          {FieldId::ITX, "2.5"},
          {FieldId::ITY, "3.5"},
          {FieldId::ITZ, "18"},
          {FieldId::BoxLowerX, "-1.4"},
          {FieldId::BoxLowerY, "0.2"},
          {FieldId::BoxLowerZ, "-9.5"},
          {FieldId::BoxUpperX, "1.4"},
          {FieldId::BoxUpperY, "3.9"},
          {FieldId::BoxUpperZ, "9.5"}});
  }

  // The names of the fields that carry the out-of-range mark.
  std::set<std::string> RedFields() const {
    std::set<std::string> red;
    for (int i = 0; i < kFieldCount; ++i) {
      const auto id = static_cast<FieldId>(i);
      if (pair.Field(id).GetMark() == Mark::OutOfRange) {
        red.insert(FieldName(id));
      }
    }
    return red;
  }

  const std::string& Text(FieldId id) const { return pair.Field(id).Text(); }
  bool FixEnabled() const { return pair.Commands.Enabled(Command::FixCarSizeButton); }

  test::DecimalSeparatorScope separator_;
  ScriptedPrompts prompts;
  FilePair pair{prompts};
};

}  // namespace dravik::test
