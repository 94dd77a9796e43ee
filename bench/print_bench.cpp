// Printing figures, in process, through the real printer ports to a file:
//
//   Envelope10Zip4     one #10 envelope on type 10 (PCL): the addressee with
//                      a ZIP+4, its POSTNET bar code, no return address
//   Envelope11Return   one #10 envelope on type 11 with a return address
//   Listing200         the whole listing of a 200-address book, type 10
//   PostnetZip4        building the bar code of a ZIP+4
//
// Each envelope and listing runs from its prompt window (answered with
// Enter) to the job handed over to the file. "bytes" is what one operation
// sends to the printer. Reports, asserts nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "bench_console.h"
#include "entry/address_draft.h"
#include "models/envelope_sizes.h"
#include "platform/system/clock.h"
#include "port_file.h"
#include "printing/envelope.h"
#include "printing/listing.h"
#include "printing/output_channel.h"
#include "printing/postnet.h"
#include "screen/screen.h"

namespace torb::bench {
namespace {

constexpr int kLpt1 = 1;
constexpr int kBookSize = 200;

// What every printing benchmark needs: screen, ports to a file, channel.
struct PrintDesk {
  BenchConsole console;
  screen::Screen screen{console};
  PortFile file;
  printing::OutputChannel channel{screen, file.ports(), platform::SystemClock(), {}};
};

void ReportBytes(benchmark::State& state, double bytes) {
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  if (bytes <= 0) {
    state.SetLabel("nothing reached the file");
  }
}

void FillAddressee(entry::AddressDraft& s) {
  s.address[entry::kName] = "Margaret Q. Householder";
  s.address[entry::kStreet1] = "1234 Evergreen Terrace";
  s.address[entry::kStreet2] = "Apartment 56";
  s.address[entry::kCity] = "Springfield";
  s.address[entry::kState] = "IL";
  s.address[entry::kZip] = "627011234";
  s.address[entry::kAttention] = "Accounts Payable";
}

void FillReturnAddress(entry::AddressDraft& s) {
  s.address[entry::kReturnFlag] = entry::kYesMark;
  s.return_address[entry::kName] = "Envelope Works Ltd.";
  s.return_address[entry::kStreet1] = "77 Mill Road";
  s.return_address[entry::kStreet2] = "Suite 300";
  s.return_address[entry::kCity] = "Boulder";
  s.return_address[entry::kState] = "CO";
  s.return_address[entry::kZip] = "80302";
  s.return_address[entry::kAttention] = "Shipping";
}

void RunEnvelope(benchmark::State& state, int printer_type, bool return_address) {
  PrintDesk desk;
  entry::AddressDraft draft;
  FillAddressee(draft);
  if (return_address) {
    FillReturnAddress(draft);
  }
  int type = printer_type;
  int port = kLpt1;
  models::Printer printer = models::PrinterOf(type, port);
  printing::EnvelopeJob job{draft, printer, models::kEnvelope10, entry::kAddressFieldCount, {}};
  const double before = static_cast<double>(desk.file.Bytes());
  for (auto _ : state) {
    printing::PrintEnvelope(desk.channel, job);
  }
  ReportBytes(state, static_cast<double>(desk.file.Bytes()) - before);
}

void BM_Envelope10Zip4(benchmark::State& state) { RunEnvelope(state, 10, false); }
void BM_Envelope11Return(benchmark::State& state) { RunEnvelope(state, 11, true); }

// A book of synthetic addresses, each as the address file gives it back
// (every field blank-filled to its width).
std::vector<addressbook::AddressRecord> SyntheticBook(int count) {
  std::vector<addressbook::AddressRecord> book;
  for (int n = 1; n <= count; ++n) {
    addressbook::AddressRecord r;
    const std::string k = std::to_string(n);
    r.name = "Customer Number " + k;
    r.street1 = k + " Long Street Name Avenue";
    r.street2 = "Building " + k;
    r.city = "Some City " + k;
    r.state = "CA";
    r.zip = std::to_string(94000 + n) + "1234";
    r.attention = "Department " + k;
    r.phone = "3035551234";
    r.comments1 = "First comment line of " + k;
    r.comments2 = "Second comment line";
    r.number = addressbook::RecordNumberField(n);
    book.push_back(addressbook::DecodeRecord(addressbook::EncodeRecord(r)));
  }
  return book;
}

void BM_Listing200(benchmark::State& state) {
  PrintDesk desk;
  const std::vector<addressbook::AddressRecord> book = SyntheticBook(kBookSize);
  int type = 10;
  int port = kLpt1;
  models::Printer printer = models::PrinterOf(type, port);
  printing::ListingJob job{printer, 1, kBookSize,
                           [&book](int position, addressbook::AddressRecord& record) {
                             record = book[static_cast<size_t>(position - 1)];
                             return true;
                           }};
  const double before = static_cast<double>(desk.file.Bytes());
  for (auto _ : state) {
    printing::PrintListing(desk.channel, job);
  }
  ReportBytes(state, static_cast<double>(desk.file.Bytes()) - before);
  state.counters["addresses"] = kBookSize;
}

void BM_PostnetZip4(benchmark::State& state) {
  printing::Postnet postnet;
  for (auto _ : state) {
    postnet = printing::BuildPostnet("62701-1234");
    benchmark::DoNotOptimize(postnet.bars.data());
  }
  state.counters["bytes"] = postnet.status == printing::PostnetStatus::kBuilt
                                ? static_cast<double>(postnet.bars.size())
                                : 0;
}

BENCHMARK(BM_Envelope10Zip4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Envelope11Return)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Listing200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostnetZip4)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace torb::bench

BENCHMARK_MAIN();
