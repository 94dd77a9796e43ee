// What the program itself prints, read back: the envelope and the listing
// produced by the printing code for the printer types, through the fake
// ports, give the sheets a person expects to see.
#include <gtest/gtest.h>

#include "fake_console.h"
#include "fake_printer_ports.h"
#include "preview/interpreter.h"
#include "preview_rig.h"
#include "printing/envelope.h"
#include "printing/listing.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::preview::test {
namespace {

constexpr double kLeft = 0.25;
constexpr double kTop = 0.625;

struct Desk {
  Desk() {
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, {6, 16, 23, 62});
    clock.today = {1991, 1, 5, 6};
  }

  // The envelope for John Smith with the return address of Jane Doe.
  std::string Envelope(int type, int size) {
    draft.address[entry::kName] = "John Smith";
    draft.address[entry::kStreet1] = "456 Elm Avenue";
    draft.address[entry::kCity] = "Chicago";
    draft.address[entry::kState] = "IL";
    draft.address[entry::kZip] = "606011234";
    draft.address[entry::kReturnFlag] = "XX";
    draft.return_address = {"", "Jane Doe", "12 Oak St", "", "Springfield", "IL", "627011234", ""};
    console.Key(screen::KeyEnter);
    models::Printer printer = models::PrinterOf(type, port);
    printing::EnvelopeJob job{draft, printer, size, entry::kAddressFieldCount, {}};
    printing::PrintEnvelope(channel, job);
    return ports.lpt(1).bytes;
  }

  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakePrinterPorts ports;
  testing::FakeClock clock;
  printing::OutputChannel channel{screen, ports, clock, {}};
  entry::AddressDraft draft;
  int port = 1;
};

TEST(PrintedPages, LaserJetEnvelopeWithZipPlus4) {
  Desk desk;
  const std::vector<Page> pages = Interpret(desk.Envelope(10, 3), models::PrinterType{10}, 3);
  ASSERT_EQ(pages.size(), 1u);
  const Page& page = pages[0];
  EXPECT_EQ(page.paper, "#10 envelope");
  // The longest field is "456 Elm Avenue" (14): the block at column 53.
  ExpectRuns(page,
             {
                 {"Jane Doe", kLeft + 1.0 / 12, kTop},
                 {"12 Oak St", kLeft + 1.0 / 12, kTop + 1.0 / 6},
                 {"Springfield, IL  627011234", kLeft + 1.0 / 12, kTop + 2.0 / 6},
                 {"John Smith", kLeft + 53.0 / 12, kTop + 9.0 / 6},
                 {"456 Elm Avenue", kLeft + 53.0 / 12, kTop + 10.0 / 6},
                 {"Chicago, IL  60601-1234", kLeft + 53.0 / 12, kTop + 11.0 / 6},
             },
             1.0 / 12);
  // 6 0 6 0 1 1 2 3 4, check digit 7, between two frame bars.
  ExpectBars(page.rects, "1011001100001100110000001100011001010011001001100011", 1750, 1125.5);
}

TEST(PrintedPages, EpsonAndPlainEnvelopesAreTextOnly) {
  struct Case {
    int type;
    double pitch;
    double line;  // one row of the layout: 2 line feeds of 1/12, or 1 of 1/6
  };
  for (const Case& c : {Case{11, 1.0 / 12, 1.0 / 6}, Case{17, 0.1, 1.0 / 6}}) {
    SCOPED_TRACE(c.type);
    Desk desk;
    const std::vector<Page> pages =
        Interpret(desk.Envelope(c.type, 3), models::PrinterType{c.type}, 3);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].paper, "#10 envelope");
    EXPECT_TRUE(pages[0].rects.empty());
    // RemainingRows 20 - 2 - 2 - 2 = 14 twelfths below the city line on
    // the Epson; on the plain printer 15, halved to 7 sixths.
    const double name_y = c.type == 11 ? kTop + 2 * c.line + 14.0 / 12 : kTop + 9.0 / 6;
    ExpectRuns(pages[0],
               {
                   {"Jane Doe", kLeft + c.pitch, kTop},
                   {"12 Oak St", kLeft + c.pitch, kTop + c.line},
                   {"Springfield, IL  627011234", kLeft + c.pitch, kTop + 2 * c.line},
                   {"John Smith", kLeft + 53 * c.pitch, name_y},
                   {"456 Elm Avenue", kLeft + 53 * c.pitch, name_y + c.line},
                   {"Chicago, IL  60601-1234", kLeft + 53 * c.pitch, name_y + 2 * c.line},
               },
               c.pitch);
  }
}

TEST(PrintedPages, ListingIsALetterPageOfTheBoxedReport) {
  for (int type : {10, 17}) {
    SCOPED_TRACE(type);
    Desk desk;
    addressbook::AddressRecord record;
    record.name = "John Smith";
    record.street1 = "456 Elm Avenue";
    record.city = "Chicago";
    record.state = "IL";
    record.zip = "60601";
    record.phone = "3125551212";
    record.comments1 = "Old friend";
    desk.console.Key(screen::KeyEnter);  // "Prepare Printer"
    models::Printer printer = models::PrinterOf(type, desk.port);
    printing::ListingJob job{printer, 1, 1, [&](int, addressbook::AddressRecord& r) {
                               r = record;
                               return true;
                             }};
    printing::PrintListing(desk.channel, job);
    const std::vector<Page> pages =
        Interpret(desk.ports.lpt(1).bytes, models::PrinterType{type}, 3);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    EXPECT_EQ(page.paper, "Letter");
    EXPECT_NEAR(page.width, 8.5, kNear);
    EXPECT_NEAR(page.height, 11, kNear);
    // Date, three heading lines, eight entry lines (the blank ones carry
    // their bars), the page label: one line a row, at column 5.
    const double pitch = type == 10 ? 1.0 / 12 : 0.1;
    ASSERT_EQ(page.texts.size(), 13u);
    EXPECT_EQ(page.texts[0].text, "JANUARY 5, 1991");
    EXPECT_EQ(page.texts[1].text,
              "+----------------------------------+---------------------------------+");
    for (size_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(page.texts[i].x, kLeft + 5 * pitch, kNear);
      EXPECT_NEAR(page.texts[i].y, kTop + static_cast<double>(i + 1) / 6, kNear);
    }
    EXPECT_EQ(page.texts[12].text, "Page #1");
    EXPECT_NEAR(page.texts[12].x, kLeft + (5 + 38) * pitch, kNear);
    EXPECT_NEAR(page.texts[12].y, kTop + 15.0 / 6, kNear);
  }
}

}  // namespace
}  // namespace torb::preview::test
