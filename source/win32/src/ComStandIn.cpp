// The COM stand-in: threads joining COM as Windows counts it, the one class
// it serves (WIC's imaging factory), and what every stand-in COM object
// shares (the count alive, retired objects, calls made to fail, misuses).
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "ComObjects.h"
#include "win32/Com.h"
#include "win32/GraphicsControls.h"

namespace kestav::win32::standin {

namespace {

// The shared state outlives every static object, so that an object
// released during the process's exit still finds it.
struct Shared {
  std::mutex mutex;
  std::string misuse;
  struct Failure {
    HRESULT result;
    int times;
  };
  std::map<std::string, Failure, std::less<>> failures;
  std::deque<Retired*> retired;
  std::atomic<long> alive{0};
};

Shared& shared() {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): never freed, on purpose.
  static Shared* const instance = new Shared;
  return *instance;
}

// How many emptied objects are kept for a Release too many to find: more
// than a test or a long session of captures holds at once.
constexpr std::size_t kRetiredKept = 16384;

}  // namespace

void reportMisuse(const std::string& words) {
  Shared& state = shared();
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (state.misuse.empty()) state.misuse = words;
}

std::string takeMisuse() {
  Shared& state = shared();
  const std::lock_guard<std::mutex> lock(state.mutex);
  return std::exchange(state.misuse, {});
}

std::optional<HRESULT> injectedFailure(std::string_view interfaceName, std::string_view method) {
  Shared& state = shared();
  const std::lock_guard<std::mutex> lock(state.mutex);
  std::string qualified(interfaceName);
  qualified += "::";
  qualified += method;
  auto found = state.failures.find(qualified);
  if (found == state.failures.end()) found = state.failures.find(method);
  if (found == state.failures.end()) return std::nullopt;
  const HRESULT result = found->second.result;
  if (--found->second.times <= 0) state.failures.erase(found);
  return result;
}

void clearInjectedFailures() {
  Shared& state = shared();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.failures.clear();
}

void countBorn() { ++shared().alive; }
void countDied() { --shared().alive; }
long countAlive() { return shared().alive; }

void retire(Retired* object) {
  Retired* freed = nullptr;
  {
    Shared& state = shared();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.retired.push_back(object);
    if (state.retired.size() > kRetiredKept) {
      freed = state.retired.front();
      state.retired.pop_front();
    }
  }
  // Outside the lock: an object's end may release others.
  delete freed;  // NOLINT(cppcoreguidelines-owning-memory): a retired COM object
}

}  // namespace kestav::win32::standin

namespace kestav::win32 {

long liveComObjects() { return standin::countAlive(); }

void failNextCalls(const std::string& call, HRESULT result, int times) {
  standin::Shared& state = standin::shared();
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (times <= 0) {
    state.failures.erase(call);
  } else {
    state.failures[call] = {result, times};
  }
}

std::string takeGraphicsMisuse() { return standin::takeMisuse(); }

}  // namespace kestav::win32

namespace {

// How the calling thread joined COM: how many successful joins it has not
// undone, and whether in a single-threaded apartment.
struct ComThread {
  int joins = 0;
  bool apartment = false;
};

thread_local ComThread comThread;

}  // namespace

extern "C" {

HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit) {
  if (const auto failure = kestav::win32::standin::injectedFailure("", "CoInitializeEx")) {
    return *failure;
  }
  if (pvReserved != nullptr) return E_INVALIDARG;
  const bool apartment = (dwCoInit & COINIT_APARTMENTTHREADED) != 0;
  if (comThread.joins > 0) {
    if (comThread.apartment != apartment) return RPC_E_CHANGED_MODE;
    ++comThread.joins;
    return S_FALSE;
  }
  comThread = {1, apartment};
  return S_OK;
}

void CoUninitialize() {
  if (comThread.joins > 0) --comThread.joins;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (const auto failure = kestav::win32::standin::injectedFailure("", "CoCreateInstance")) {
    return *failure;
  }
  if (comThread.joins == 0) return CO_E_NOTINITIALIZED;
  if (rclsid != CLSID_WICImagingFactory || (dwClsContext & CLSCTX_INPROC_SERVER) == 0) {
    return REGDB_E_CLASSNOTREG;
  }
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  IWICImagingFactory* factory = kestav::win32::standin::newImagingFactory();
  if (factory == nullptr) return E_OUTOFMEMORY;
  // The interfaces the factory has, each at its own address.
  if (riid == IID_IWICImagingFactory) {
    *ppv = factory;
  } else if (riid == IID_IUnknown) {
    *ppv = static_cast<IUnknown*>(factory);
  } else {
    factory->Release();
    return E_NOINTERFACE;
  }
  return S_OK;
}

}  // extern "C"
