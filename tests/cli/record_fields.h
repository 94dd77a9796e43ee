// Address records written out field by field for the command-line tests:
// each text is padded to its width here, in the test, by the widths of the
// layout, never by the code under test.
#pragma once

#include <string>

namespace torb::cli {

inline std::string Pad(const std::string& text, size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

// Every field is blank unless named ({} so that a designated initializer
// may leave any out).
struct Fields {
  std::string name{}, street1{}, street2{}, city{}, state{}, zip{}, attention{}, flag{};
  std::string rname{}, rstreet1{}, rstreet2{}, rcity{}, rstate{}, rzip{}, rattention{};
  std::string number{}, phone{}, comments1{}, comments2{};
};

// The 450 bytes of the record.
inline std::string Record(const Fields& f) {
  return Pad(f.name, 31) + Pad(f.street1, 31) + Pad(f.street2, 31) + Pad(f.city, 31) +
         Pad(f.state, 2) + Pad(f.zip, 10) + Pad(f.attention, 31) + Pad(f.flag, 2) +
         Pad(f.rname, 31) + Pad(f.rstreet1, 31) + Pad(f.rstreet2, 31) + Pad(f.rcity, 31) +
         Pad(f.rstate, 2) + Pad(f.rzip, 10) + Pad(f.rattention, 31) + Pad(f.number, 3) +
         Pad(f.phone, 15) + Pad(f.comments1, 31) + Pad(f.comments2, 31) + std::string(34, ' ');
}

}  // namespace torb::cli
