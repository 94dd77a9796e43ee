// Collects what a printer puts on the sheet it is printing, and the sheets
// it has ejected. The readers of the printer families move their own print
// head and hand every character and rectangle to it.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/page_model.h"
#include "preview/paper.h"

namespace torb::preview {

// How far a printer's registration moves what it prints on the paper
// (inches, right and down as drawn).
struct Shift {
  double right = 0;
  double down = 0;
};

class PageBuilder {
 public:
  // A character printed with its cell's left edge at x and its baseline at
  // y. Characters that follow each other on a baseline at one pitch make
  // one run; a blank only ever extends a run, it never starts one.
  void Char(uint8_t ch, double x, double y, double pitch, double line_spacing);
  // A filled rectangle; one without area marks nothing.
  void Rect(const FilledRect& rect);

  // Whether anything is on the sheet being printed.
  bool marked() const { return !page_.texts.empty() || !page_.rects.empty(); }
  // The lowest baseline or rectangle bottom of the sheet being printed,
  // and its widest run's width (0 when blank).
  double Bottom() const;
  double Widest() const;
  // How many baselines carry text, and the most characters in one run.
  int Lines() const;
  size_t LongestRun() const;

  // Ends the sheet being printed on `paper`: what was printed in the
  // coordinates of the page the printer laid out is put where that page
  // lies on the paper; on an envelope every mark is kept on it
  // (KeepOnPaper); then `shift` moves it all, and what lies off an
  // envelope, or off any paper after a shift, is cut away. A blank sheet
  // is not kept.
  void Eject(const Paper& paper, Shift shift = {});
  // Every sheet printed; when none was, one blank sheet of `blank`.
  std::vector<Page> Finish(const Paper& blank);

 private:
  void CloseRun();

  Page page_;
  bool run_open_ = false;
  std::vector<Page> pages_;
};

}  // namespace torb::preview
