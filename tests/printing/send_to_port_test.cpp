/*
 * Drives SendToPort against fake parallel and serial ports and checks how it retries, pauses and
 * gives up. A test scripts the port's replies before the call: those in refusals come first, one
 * per try, and after them the fake gives its usual reply. The test then looks at offered, which
 * holds a byte once per try, and at the returned count of unsent bytes. A fresh rig for each test
 * or table row keeps leftover replies from reaching another case.
 */
#include <gtest/gtest.h>

#include "print_rig.h"

namespace torb::printing::test {
namespace {

using platform::SerialByte;

constexpr PrinterPort kLpt1 = PrinterPort::Parallel(1);
constexpr PrinterPort kCom1 = PrinterPort::Serial(1);

TEST(SendToPortTest, EmptyTextReturnsAtOnce) {
  PrintRig rig;
  const int unsent = SendToPort(rig.channel, "", kLpt1, 2);
  EXPECT_EQ(unsent, 0);
  EXPECT_EQ(rig.ports.touches, 0);
}

TEST(SendToPortTest, ParallelByteTakenOnItsThirdTry) {
  PrintRig rig;
  // Two refusals use up two tries and the third goes through: A is offered three times and B once,
  // which gives AAAB.
  rig.ports.lpt(1).refusals = {platform::kPrinterTimeOut, platform::kPrinterTimeOut};
  const int unsent = SendToPort(rig.channel, "AB", kLpt1, 2);
  EXPECT_EQ(unsent, 0);
  EXPECT_EQ(rig.ports.lpt(1).offered, "AAAB");
  EXPECT_EQ(rig.lpt1(), "AB");
}

TEST(SendToPortTest, ParallelGivesUpAfterThreeTriesAndReadsTheStatus) {
  PrintRig rig;
  rig.ports.lpt(1).refusals.assign(3, platform::kPrinterTimeOut);
  const int unsent = SendToPort(rig.channel, "ABC", kLpt1, 2);
  // The byte that was given up counts as unsent with the bytes behind it, so failing on A leaves
  // A, B and C.
  EXPECT_EQ(unsent, 3);
  EXPECT_EQ(rig.ports.lpt(1).offered, "AAA");
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 1);
}

TEST(SendToPortTest, ParallelTryCountStartsAfreshForEachByte) {
  PrintRig rig;
  // Each byte is refused twice, then the third reply says taken.
  rig.ports.lpt(1).refusals = {1, 1, 0x90, 1, 1, 0x90};
  const int unsent = SendToPort(rig.channel, "AB", kLpt1, 2);
  EXPECT_EQ(unsent, 0);
  EXPECT_EQ(rig.ports.lpt(1).offered, "AAABBB");
}

TEST(SendToPortTest, ParallelStatusThatMeansTaken) {
  struct Reply {
    uint8_t status;
    bool taken;
  };
  // The rows add up to one rule: bit 0x10 must be set and bits 0x20, 0x08, 0x02 and 0x01 clear.
  // 0xD0 is 0x80 + 0x40 + 0x10 and passes, while 0xB0 has 0x20 set and fails.
  const Reply replies[] = {
      {0x90, true},   // not busy, selected
      {0x10, true},   // busy is not looked at
      {0xD0, true},   // acknowledge is not looked at
      {0x80, false},  // not selected
      {0xB0, false},  // out of paper
      {0x98, false},  // I/O error
      {0x91, false},  // time-out
      {0x92, false},  // an unused bit
  };
  for (const Reply& r : replies) {
    SCOPED_TRACE(static_cast<int>(r.status));
    PrintRig rig;
    rig.ports.lpt(1).refusals = {r.status};
    (void)SendToPort(rig.channel, "A", kLpt1, 2);
    EXPECT_EQ(rig.ports.lpt(1).offered.size(), r.taken ? 1u : 2u);
  }
}

TEST(SendToPortTest, SerialTimeOutPausesThenSendsAgain) {
  PrintRig rig;
  rig.ports.com(1).refusals = {0x80};
  const uint32_t start = rig.clock.ticks;
  const int unsent = SendToPort(rig.channel, "A", kCom1, 2);
  EXPECT_EQ(unsent, 0);
  EXPECT_EQ(rig.ports.com(1).offered, "AA");
  EXPECT_GT(rig.clock.ticks - start, 10u);  // more than 10 ticks went by between the sends
  EXPECT_TRUE(rig.lpt1().empty());
}

TEST(SendToPortTest, SerialTriesPerByte) {
  struct Case {
    const char* name;
    std::deque<uint8_t> replies;
    size_t sends;
    int unsent;
  };
  // 0x81 leaves one more try, so a 0x80 after it ends the byte at two sends. 0x80 then 0x81 costs
  // one try and leaves one more, and the third send, with no refusal left, succeeds.
  const Case cases[] = {
      {"time-out alone costs one try each", {0x80, 0x80, 0x80}, 3, 1},
      {"time-out with other bits leaves one more try", {0x81, 0x80}, 2, 1},
      {"the one more try can succeed", {0x81}, 2, 0},
      {"a time-out after a plain one", {0x80, 0x81}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRig rig;
    rig.ports.com(1).refusals = c.replies;
    const int unsent = SendToPort(rig.channel, "A", kCom1, 2);
    EXPECT_EQ(rig.ports.com(1).offered.size(), c.sends);
    EXPECT_EQ(unsent, c.unsent);
    EXPECT_EQ(rig.ports.com(1).status_reads, c.unsent ? 1 : 0);
  }
}

TEST(SendToPortTest, SerialReadsPastXoff) {
  struct Case {
    const char* name;
    std::deque<SerialByte> incoming;
    int receives;
  };
  // Each queue holds an XON second, so a needless wait would show as two receives. 0x93 less its
  // high bit is 19, the XOFF, while Q and the receive that fails with 0x80 end the reading at
  // once.
  const Case cases[] = {
      {"XOFF then XON", {{19, 0x60}, {17, 0x60}}, 2},
      {"XOFF with its high bit", {{0x93, 0x60}, {17, 0x60}}, 2},
      {"another character", {{'Q', 0x60}, {17, 0x60}}, 1},
      {"a failed receive", {{19, 0x80}, {17, 0x60}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRig rig;
    rig.ports.com(1).reply = 0x61;  // data ready after the byte
    rig.ports.com(1).incoming = c.incoming;
    const int unsent = SendToPort(rig.channel, "A", kCom1, 2);
    EXPECT_EQ(unsent, 0);
    EXPECT_EQ(rig.ports.com(1).receives, c.receives);
  }
}

TEST(SendToPortTest, NoReceiveWithoutDataReady) {
  PrintRig rig;
  rig.ports.com(1).incoming = {{19, 0x60}};
  (void)SendToPort(rig.channel, "AB", kCom1, 2);
  EXPECT_EQ(rig.ports.com(1).receives, 0);
}

TEST(SendToPortTest, TheKindSelectsTheSerialPort) {
  PrintRig rig;
  // Both calls use port number 2, so just the kind can send S and P to different ports.
  EXPECT_EQ(SendToPort(rig.channel, "S", PrinterPort::Serial(2), 2), 0);
  EXPECT_EQ(SendToPort(rig.channel, "P", PrinterPort::Parallel(2), 2), 0);
  EXPECT_EQ(rig.ports.com(2).bytes, "S");
  EXPECT_EQ(rig.ports.lpt(2).bytes, "P");
}

}  // namespace
}  // namespace torb::printing::test
