' A script client of QSState, as the suite's own scripts use it: creates every class by both of its
' ProgIDs, checks what each object says it is, and calls one member of each through IDispatch.
' Prints one line per failure and a closing count; quits with the number of failures.
Option Explicit

' What a script sees when a member answers E_NOTIMPL: "Object doesn't support this action".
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

Function Create(progId)
    On Error Resume Next
    Set Create = CreateObject(progId)
    If Err.Number <> 0 Then
        Check False, progId & ": CreateObject failed with " & Hex(Err.Number) & " " & Err.Description
        Set Create = Nothing
    End If
End Function

' Calls one member of the class; returns the error number the script saw (0: success).
Function CallMember(obj, className)
    On Error Resume Next
    Dim value
    Select Case className
        Case "QSMD5Browser", "QSWebBrowserCleaner", "QSTempRecycleClean", "QSFileShredder"
            value = obj.BusyStatus
        Case "QSFileBrowserEx"
            value = obj.GetDrives()
        Case "QSFileOp"
            value = obj.GetFileData(WScript.ScriptFullName)
        Case "QSFileSet"
            value = obj.Scope("{5D1B7C2E-0F43-4A55-9E1D-7B2C3A4D5E6F}")
        Case "QSFileSpaceReports"
            value = obj.GetIdList()
        Case Else
            Err.Raise 5, , "no member to call for " & className
    End Select
    CallMember = Err.Number
End Function

' Besides success and E_NOTIMPL, the error a member may rightly give for the arguments used here.
Function Acceptable(className, number)
    Acceptable = (number = 0 Or number = ScriptNotImplemented)
    If className = "QSFileSet" Then
        ' A set id that no report registered: 0x80070002, which the script engine may show as its
        ' own "File not found" (53).
        Acceptable = Acceptable Or number = &H80070002 Or number = 53
    End If
End Function

Sub CheckClass(className, interfaceName, shared)
    Dim progId, objects(1), i, number
    For i = 0 To 1
        progId = "QSState." & className
        If i = 0 Then progId = progId & ".1"
        Set objects(i) = Create(progId)
        If Not objects(i) Is Nothing Then
            Check TypeName(objects(i)) = interfaceName, progId & ": TypeName is " & TypeName(objects(i))
            number = CallMember(objects(i), className)
            Check Acceptable(className, number), progId & ": member call failed with " & number & " (" & Hex(number) & ")"
        End If
    Next
    If Not objects(0) Is Nothing And Not objects(1) Is Nothing Then
        If shared Then
            Check objects(0) Is objects(1), className & ": both ProgIDs should give the one shared object"
        Else
            Check Not objects(0) Is objects(1), className & ": each CreateObject should give an object of its own"
        End If
    End If
End Sub

CheckClass "QSMD5Browser", "IZt2MD5Browser", True
CheckClass "QSWebBrowserCleaner", "IZt2WebBrowserCleaner", True
CheckClass "QSTempRecycleClean", "ITempRecycleClean", False
CheckClass "QSFileShredder", "IZt2FileShredder", False
CheckClass "QSFileBrowserEx", "IFileBrowserEx", True
CheckClass "QSFileOp", "IFileOp", True
CheckClass "QSFileSet", "IFileSet", True
CheckClass "QSFileSpaceReports", "IFileSpaceReports", True

WScript.Echo "script client: " & checks & " checks, " & failures & " failed"
WScript.Quit failures
