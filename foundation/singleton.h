// A lazily created, process-wide instance of T behind a lock, with a
// guarded, once-only release. Each singleton class derives from
// TSingleton<T> (or names it) and reaches its object through Instance().
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/exceptions.h"
#include "foundation/initializer.h"

namespace glyphtide {

template <class T>
class TSingleton : public TObjectEx {
 public:
  enum class TState { None, Creating, Created, Freeing, Freed };

  static T& Instance() {
    Data& data = Get();
    const TState state = data.state.load();
    if (state == TState::Freeing) RaiseError(u"It is not wise to talk to me while I'm moving out of here!");
    if (state == TState::Freed) RaiseError(u"You are too late, as I'm already gone...");
    std::lock_guard guard(data.lock);
    if (!data.instance) {
      if (data.state.load() == TState::Creating) RaiseError(u"It's me again, so big problem here...");
      data.state = TState::Creating;
      try {
        data.instance = std::make_unique<T>();
      } catch (...) {
        data.state = TState::None;
        throw;
      }
      data.state = TState::Created;
    }
    return *data.instance;
  }

  static void FreeInstance() {
    Data& data = Get();
    if (!data.alive.exchange(false)) throw Exception(u"This singleton has already been freed!");
    std::lock_guard guard(data.lock);
    data.Release();
  }

  static bool HasInstance() { return Get().state.load() == TState::Created; }
  static TState State() { return Get().state.load(); }

 private:
  struct Data {
    std::recursive_mutex lock;
    std::unique_ptr<T> instance;
    std::atomic<TState> state{TState::None};
    std::atomic<bool> alive{true};

    // Frees the instance once; the state ends at Freed even when T's
    // destructor raises.
    void Release() {
      if (state.load() == TState::Freed || !instance) return;
      state = TState::Freeing;
      std::unique_ptr<T> doomed = std::move(instance);
      try {
        doomed.reset();
      } catch (...) {
        state = TState::Freed;
        throw;
      }
      state = TState::Freed;
    }

    // At process end a singleton still alive is released; nothing may
    // escape a static destructor.
    ~Data() {
      if (!alive.exchange(false)) return;
      try {
        std::lock_guard guard(lock);
        Release();
      } catch (...) {
        TObjectEx::LogError(u"TSingleton: releasing the instance at process end raised");
      }
    }
  };

  static Data& Get() {
    static Data data;
    return data;
  }
};

// The initializer procedure of a singleton service that is created on first
// use: it registers S at S::kInitializerPriority and frees the instance when
// the initialiser stops.
template <class S>
void SingletonServiceProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&SingletonServiceProc<S>, S::kInitializerPriority);
      break;
    case ieInitialize:
      break;
    case ieFinalize:
      S::FreeInstance();
      break;
  }
}

}  // namespace glyphtide
