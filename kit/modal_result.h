#pragma once
// The results of modal dialogs and modal forms.
namespace tsq {

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

// What a modal result ends: the form a button lies on takes the button's result when it is
// clicked, and a form shown modally returns once it has one.
class IModalResultTarget {
public:
  virtual void SetModalResult(TModalResult result) = 0;

protected:
  ~IModalResultTarget() = default;
};

}  // namespace tsq
