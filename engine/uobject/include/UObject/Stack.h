#pragma once

#include "UObject/Class.h"

// The call frame of a reflected function: its parameter block, read parameter by parameter in
// reflected order by the native entry point, which then finishes the frame.
class FFrame
{
public:
    FFrame(UObject* InObject, const UFunction* InNode, void* InLocals)
        : Object(InObject), Node(InNode), Locals(static_cast<uint8*>(InLocals))
    {
    }

    // The memory of the next parameter. For output and reference parameters this is the caller's own
    // variable, so an output the operation does not write keeps the caller's value.
    void* StepParam()
    {
        check(!bFinished && NextParam < Node->NumParms());
        return Node->GetProperties()[NextParam++]->ContainerPtrToValuePtr(Locals);
    }
    void Finish() { bFinished = true; }
    bool IsFinished() const { return bFinished; }

    UObject* const Object;
    const UFunction* const Node;
    uint8* const Locals;

private:
    int32 NextParam = 0;
    bool bFinished = false;
};

// A parameter block for a function, with every parameter constructed and destroyed with it.
class FParmBlock
{
public:
    explicit FParmBlock(const UFunction* InFunction);
    ~FParmBlock();
    FParmBlock(const FParmBlock&) = delete;
    FParmBlock& operator=(const FParmBlock&) = delete;

    void* GetData() { return Data; }
    void* GetValuePtr(const FProperty* Property) { return Property->ContainerPtrToValuePtr(Data); }
    template <typename T>
    T& Value(int32 ParamIndex)
    {
        return *static_cast<T*>(GetValuePtr(Function->GetProperties()[ParamIndex].get()));
    }

private:
    const UFunction* Function;
    void* Data;
};
