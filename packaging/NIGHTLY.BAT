@echo off
rem The day's statistics bulletins, after Renegade's daily maintenance.
cd /d C:\RG
C:\RG\VORNEL.EXE C:\RG\LOGS\SYSOP1.LOG C:\RG\MISC\STATS Y 11 03 >C:\RG\LOGS\VORNEL.OUT 2>&1
if errorlevel 1 type C:\RG\LOGS\VORNEL.OUT
