#pragma once

// What a request's completion delegate saw, for the HTTP module's tests; the loopback server and the
// game-thread driver come from the test support.

#include "Containers/String.h"
#include "HttpModule.h"
#include "TestSupport/GameThread.h"
#include "TestSupport/LoopbackPort.h"
#include "TestSupport/LoopbackServer.h"

#include <thread>

// What one request's completion delegate saw.
struct FOutcome
{
    int Calls = 0;
    bool bConnected = false;
    bool bHasResponse = false;
    int32 Code = -1;
    FString Body;
    FString EffectiveUrl;
    FHttpRequestPtr Request;
    std::thread::id Thread;
};

// Binds a delegate that records into a fresh outcome. The delegate holds the outcome weakly: the outcome
// keeps the request, whose delegate must not keep the outcome in turn.
inline TSharedPtr<FOutcome> Record(IHttpRequest& Request)
{
    auto Outcome = MakeShared<FOutcome>();
    Request.OnProcessRequestComplete().BindLambda(
        [WeakOutcome = TWeakPtr<FOutcome>(Outcome)](FHttpRequestPtr Req, FHttpResponsePtr Response,
                                                    bool bConnected)
        {
            const TSharedPtr<FOutcome> Outcome = WeakOutcome.Pin();
            if (!Outcome.IsValid())
            {
                return;
            }
            ++Outcome->Calls;
            Outcome->bConnected = bConnected;
            Outcome->bHasResponse = Response.IsValid();
            if (Response.IsValid())
            {
                Outcome->Code = Response->GetResponseCode();
                Outcome->Body = Response->GetContentAsString();
                Outcome->EffectiveUrl = Response->GetEffectiveURL();
            }
            Outcome->Request = Req;
            Outcome->Thread = std::this_thread::get_id();
        });
    return Outcome;
}
