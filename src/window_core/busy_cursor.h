#pragma once

namespace talvex {

// The cursor that tells the user to wait while a command works.
//
// What a front end must do: show the busy cursor over the whole application on
// show_busy() and the usual one on show_normal(). The core calls them in pairs, never
// nested, and calls show_normal() before it shows any dialog or box.
class BusyCursor {
 public:
  virtual ~BusyCursor() = default;
  virtual void show_busy() = 0;
  virtual void show_normal() = 0;

 protected:
  BusyCursor() = default;
  BusyCursor(const BusyCursor&) = default;
  BusyCursor& operator=(const BusyCursor&) = default;
};

}  // namespace talvex
