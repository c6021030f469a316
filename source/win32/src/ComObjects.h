// What the stand-in's COM objects share: references counted as COM counts
// them, the count of objects alive, a Release past none caught rather than
// crashing, the calls a test made to fail, and the first misuse seen.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "win32/Com.h"
#include "win32/Graphics.h"

namespace kestav::win32::standin {

// Keeps the first misuse until it is taken; later ones are dropped.
void reportMisuse(const std::string& words);
std::string takeMisuse();

// The result a test asked the next call of `interfaceName::method` (or of
// `method` alone) to fail with, used up; none when it asked nothing.
std::optional<HRESULT> injectedFailure(std::string_view interfaceName, std::string_view method);
void clearInjectedFailures();

void countBorn();
void countDied();
long countAlive();

// An object whose last reference is gone. Its memory is kept for a while,
// emptied, so that a Release too many is told as a misuse rather than
// writing into freed memory; the oldest are freed past a bound.
class Retired {
 public:
  Retired() = default;
  Retired(const Retired&) = delete;
  Retired& operator=(const Retired&) = delete;
  virtual ~Retired() = default;
};
void retire(Retired* object);

// One COM object of the stand-in's, of one interface chain: counts itself
// alive from its making until its last Release, answers QueryInterface with
// what `interfaceFor` names, and ends in `noReferencesLeft`.
template <class Interface>
class ComObject : public Interface, public Retired {
 public:
  // `references` 0 for an object that another owns until it is asked for.
  explicit ComObject(const char* interfaceName, long references = 1)
      : interfaceName_(interfaceName), references_(references) {
    countBorn();
  }

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    *ppvObject = nullptr;
    if (const auto failure = injectedFailure(interfaceName_, "QueryInterface")) return *failure;
    void* found = interfaceFor(riid);
    if (found == nullptr) return E_NOINTERFACE;
    AddRef();
    *ppvObject = found;
    return S_OK;
  }

  ULONG AddRef() override { return static_cast<ULONG>(++references_); }

  ULONG Release() override {
    const long left = --references_;
    if (left < 0) {
      ++references_;
      reportMisuse(std::string("Release of an ") + interfaceName_ +
                   " whose references were all released already");
      return 0;
    }
    if (left == 0) noReferencesLeft();
    return static_cast<ULONG>(left);
  }

  [[nodiscard]] const char* interfaceName() const { return interfaceName_; }

 protected:
  // The object as the interface `riid` names it, or null when it has none.
  virtual void* interfaceFor(REFIID riid) = 0;
  // Lets go of what the object holds and empties it; it is retired next.
  virtual void dropContents() {}
  // The last reference went: most objects end here.
  virtual void noReferencesLeft() {
    dropContents();
    countDied();
    retire(this);
  }
  [[nodiscard]] long references() const { return references_; }

 private:
  const char* interfaceName_;
  std::atomic<long> references_;
};

// WIC's imaging factory, held once for the caller; null when out of memory.
IWICImagingFactory* newImagingFactory();

}  // namespace kestav::win32::standin
