' A script reads what the module hands out through [out] parameters, as the README shows: it shreds
' the file named on its command line, reads the results blob byte by byte, then LastRun, and calls
' an [out] member of another class. Prints one line per failure and a closing count; quits with the
' number of failures.
Option Explicit

' What a script sees when a member answers E_INVALIDARG, E_NOTIMPL, or when a variable passed by
' reference cannot take the member's [out] parameter.
Const ScriptInvalidArgument = 5
Const ScriptTypeMismatch = 13
Const ScriptNotImplemented = 445

Dim checks, failures
checks = 0
failures = 0

Sub Check(condition, text)
    checks = checks + 1
    If Not condition Then
        failures = failures + 1
        WScript.Echo "FAIL: " & text
    End If
End Sub

' Waits about ms milliseconds: with WScript.Sleep where the script host has it; Wine's lacks it, so
' there the clock is watched instead.
Sub Pause(ms)
    Dim start
    On Error Resume Next
    WScript.Sleep ms
    If Err.Number = 0 Then Exit Sub
    On Error GoTo 0
    start = Timer
    Do While Timer >= start And Timer < start + ms / 1000
    Loop
End Sub

' LenB, AscB and MidB read a blob's bytes where the script engine has them. Wine's engine lacks
' them; there a byte is taken from its UTF-16 code unit, which Asc gives exactly only below &H80,
' and any other unit reads as -1. Every field checked below is small enough for both.
Dim byteFunctions
Function HasByteFunctions()
    Dim length
    On Error Resume Next
    length = LenB("x")
    HasByteFunctions = (Err.Number = 0)
End Function

Function BlobLength(blob)
    If byteFunctions Then BlobLength = LenB(blob) Else BlobLength = 2 * Len(blob)
End Function

Function BlobByte(blob, offset)
    Dim unit, character
    If byteFunctions Then
        BlobByte = AscB(MidB(blob, offset + 1, 1))
        Exit Function
    End If
    character = Mid(blob, offset \ 2 + 1, 1)
    unit = Asc(character)
    If unit < 0 Or unit >= &H80 Or (unit = 63 And character <> "?") Then
        BlobByte = -1
    ElseIf offset Mod 2 = 0 Then
        BlobByte = unit
    Else
        BlobByte = 0
    End If
End Function

' A little-endian unsigned number of count bytes; -1 when a byte cannot be read.
Function BlobNumber(blob, offset, count)
    Dim i, value, part
    value = 0
    For i = count - 1 To 0 Step -1
        part = BlobByte(blob, offset + i)
        If part < 0 Then
            BlobNumber = -1
            Exit Function
        End If
        value = value * 256 + part
    Next
    BlobNumber = value
End Function

Function BlobText(blob, offset, length)
    Dim i, text
    text = ""
    For i = 0 To length - 1
        text = text & Chr(BlobNumber(blob, offset + 2 * i, 2))
    Next
    BlobText = text
End Function

Sub ShredAndReadResults(path, size)
    Dim shredder, waited, results, n, lastRun
    Set shredder = CreateObject("QSState.QSFileShredder")
    shredder.Fix path, 1
    waited = 0
    Do While shredder.BusyStatus <> 0 And waited < 30000
        Pause 50
        waited = waited + 50
    Loop
    Check shredder.BusyStatus = 0, "the shred run did not end"

    results = "the variable's old value"
    On Error Resume Next
    shredder.GetResults results
    Check Err.Number = 0, "GetResults failed with " & Err.Number & " " & Err.Description
    On Error GoTo 0
    Check TypeName(results) = "String", "GetResults gave a " & TypeName(results)
    n = Len(path)
    Check BlobLength(results) = 28 + 2 * n, "the blob has " & BlobLength(results) & " bytes, not " & (28 + 2 * n)
    Check BlobNumber(results, 0, 4) = 1, "entry count " & BlobNumber(results, 0, 4)
    Check BlobNumber(results, 4, 4) = n, "path length " & BlobNumber(results, 4, 4)
    Check BlobText(results, 8, n) = path, "path " & BlobText(results, 8, n)
    Check BlobNumber(results, 16 + 2 * n, 8) = size, "size " & BlobNumber(results, 16 + 2 * n, 8)
    Check BlobNumber(results, 24 + 2 * n, 4) = 0, "outcome " & Hex(BlobNumber(results, 24 + 2 * n, 4))

    On Error Resume Next
    lastRun = shredder.LastRun
    Check Err.Number = 0, "LastRun failed with " & Hex(Err.Number) & " " & Err.Description
    On Error GoTo 0
    Check VarType(lastRun) = vbDate, "LastRun gave a " & TypeName(lastRun)
    If VarType(lastRun) = vbDate Then Check lastRun > DateSerial(2020, 1, 1), "LastRun is " & lastRun

    ' The shredder has no analysis; the variable reaches the member, which says so.
    On Error Resume Next
    shredder.GetAdvice results
    Check Err.Number = ScriptNotImplemented, "GetAdvice failed with " & Err.Number & ", not " & ScriptNotImplemented
    On Error GoTo 0
End Sub

' The only plain [out] parameters are those of the tool contract, which every tool has: before any
' run the cleaner's own GetResults refuses with E_INVALIDARG, where a variable that could not take
' the parameter would have given a type mismatch.
Sub ReadResultsOfAnotherClass()
    Dim cleaner, results
    Set cleaner = CreateObject("QSState.QSTempRecycleClean")
    On Error Resume Next
    cleaner.GetResults results
    Check Err.Number = ScriptInvalidArgument, "QSTempRecycleClean.GetResults failed with " & Err.Number & _
        " " & Err.Description & ", not " & ScriptInvalidArgument & " (" & ScriptTypeMismatch & _
        ": the variable did not reach the member)"
    On Error GoTo 0
End Sub

byteFunctions = HasByteFunctions()
If WScript.Arguments.Count <> 2 Then
    Check False, "usage: ScriptResults.vbs <file to shred> <its size>"
Else
    ShredAndReadResults WScript.Arguments(0), CLng(WScript.Arguments(1))
End If
ReadResultsOfAnotherClass

WScript.Echo "script results: " & checks & " checks, " & failures & " failed"
WScript.Quit failures
