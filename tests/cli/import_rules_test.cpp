// How other programs' contacts meet the rules of a typed address: the name
// a card without FN is given, ...
#include <gtest/gtest.h>

#include <string>

#include "cli_rig.h"
#include "record_fields.h"
#include "sample_files.h"

namespace torb::cli {
namespace {

class ImportRulesTest : public ::testing::Test {
 protected:
  // Imports `bytes` as `name` into an empty book; the report.
  std::string Import(const std::string& name, const std::string& bytes) {
    rig.fs.WriteWhole("ENV.DAT", "");
    rig.fs.WriteWhole(name, bytes);
    EXPECT_EQ(rig.Run({"import", name}), kExitOk) << rig.err.str();
    return rig.err.str();
  }

  CliRig rig;
};

// Without FN the name is N's parts in the order they are said: prefix,
// given, additional, family, suffix.
TEST_F(ImportRulesTest, ACardWithoutFnIsNamedByTheFivePartsOfN) {
  struct Case {
    const char* n;
    const char* name;
  } cases[] = {
      {"N:Smith;John;Quincy;Dr.;Jr.", "Dr. John Quincy Smith Jr."},
      {"N:Smith;John;;;", "John Smith"},
      {"N:;;;Ms.;", "Ms."},
      {"N: Lee ; Ann ;;; PhD", "Ann Lee PhD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Import("in.vcf", std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.n +
                         "\r\nADR:;;1 Main St;Denver;CO;80202;\r\nEND:VCARD\r\n");
    EXPECT_EQ(rig.Book(), Record({.name = c.name, .street1 = "1 Main St", .city = "Denver",
                                  .state = "CO", .zip = "80202", .number = "1"}));
  }
}

}  // namespace
}  // namespace torb::cli
