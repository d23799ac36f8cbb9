@echo off
rem The day's statistics bulletins, after Renegade's daily maintenance,
rem then the week's history bulletins from the logs Renegade keeps.
cd /d C:\RG
C:\RG\VORNEL.EXE C:\RG\LOGS\SYSOP1.LOG C:\RG\MISC\STATS Y 11 03 >C:\RG\LOGS\VORNEL.OUT 2>&1
if errorlevel 1 type C:\RG\LOGS\VORNEL.OUT
C:\RG\VORNEL.EXE --days 7 C:\RG\LOGS\SYSOP1.LOG C:\RG\MISC\WEEK Y 11 03 >C:\RG\LOGS\WEEK.OUT 2>&1
if errorlevel 1 type C:\RG\LOGS\WEEK.OUT
