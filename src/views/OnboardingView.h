#pragma once

#include <functional>

#include <QWidget>

class ServerStore;
class UIState;

// The welcome tour. Placeholder until the tour lands: an empty page that keeps the presenter's
// completion callback.
class OnboardingView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingView)

public:
    OnboardingView(ServerStore &store, UIState &ui, std::function<void()> onComplete, QWidget *parent = nullptr);

    [[nodiscard]] const std::function<void()> &onComplete() const;
    void setOnComplete(std::function<void()> onComplete);

private:
    ServerStore &m_store;
    UIState &m_ui;
    std::function<void()> m_onComplete;
};
