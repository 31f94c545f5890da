// The process-wide skin-change broadcast: an observer that calls its receivers in subscription
// order with a SkinChangedParam.
#pragma once

#include <map>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace ui {

// What a skin choice announces.
struct SkinChangedParam {
    bool bColor = false;      // true: use bkcolor; false: use bgimage
    win::DWORD bkcolor = 0;   // ARGB
    dui::CDuiString bgimage;  // a skin image path or an absolute file path
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase;

template <typename ReturnT, typename ParamT>
class ObserverImplBase {
  public:
    virtual ~ObserverImplBase() = default;
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual ReturnT Notify(ParamT param) = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
  public:
    virtual ~ReceiverImplBase() = default;
    virtual int AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
};

// Receivers keyed by a running count, so broadcasts follow the order of subscription.
template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
  public:
    using Receiver = ReceiverImplBase<ReturnT, ParamT>;

    void AddReceiver(Receiver* receiver) override {
        if (receiver == nullptr)
            return;
        m_receivers[m_nCount] = receiver;
        receiver->AddObserver(this);
        ++m_nCount;
    }
    void RemoveReceiver(Receiver* receiver) override {
        if (receiver == nullptr)
            return;
        for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
            if (it->second == receiver) {
                m_receivers.erase(it);
                return;
            }
        }
    }
    ReturnT Broadcast(ParamT param) override {
        for (auto& [key, receiver] : m_receivers) {
            (void)key;
            receiver->Receive(param);
        }
        return ReturnT{};
    }
    ReturnT Notify(ParamT param) override {
        for (auto& [key, receiver] : m_receivers) {
            (void)key;
            receiver->Respond(param, this);
        }
        return ReturnT{};
    }

  private:
    std::map<int, Receiver*> m_receivers;
    int m_nCount = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
  public:
    using Observer = ObserverImplBase<ReturnT, ParamT>;

    int AddObserver(Observer* observer) override {
        m_observers[m_nCount] = observer;
        return ++m_nCount;
    }
    void RemoveObserver() override {
        for (auto& [key, observer] : m_observers) {
            (void)key;
            observer->RemoveReceiver(this);
        }
    }
    ReturnT Receive(ParamT) override { return ReturnT{}; }
    ReturnT Respond(ParamT, Observer*) override { return ReturnT{}; }

  private:
    std::map<int, Observer*> m_observers;
    int m_nCount = 0;
};

using SkinObserver = ObserverImpl<int, SkinChangedParam>;
using SkinReceiver = ReceiverImpl<int, SkinChangedParam>;

// The one observer of the process, made on first use and kept until exit.
[[nodiscard]] SkinObserver* GetSkinObserver();
void SubscribeSkinChanged(SkinObserver* observer, SkinReceiver* receiver);
// Passes a copy of `param` to every receiver; 0.
int BroadcastSkinChanged(SkinObserver* observer, const SkinChangedParam& param);

}  // namespace ui
