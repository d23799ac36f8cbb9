@echo off
rem The day's statistics bulletins, after Renegade's daily maintenance,
rem then the week's history bulletins from the logs Renegade keeps. Keep
rem this file in the board's folder, with the templates, ASCII.HDR and
rem ASCII.FTR: it works there wherever it is called from. It ends with
rem the errorlevel of the first run that failed (0 when both worked).
setlocal
cd /d "%~dp0"
VORNEL.EXE LOGS\SYSOP1.LOG MISC\STATS Y 11 03 >LOGS\VORNEL.OUT 2>&1
set DAY=%ERRORLEVEL%
VORNEL.EXE --days 7 LOGS\SYSOP1.LOG MISC\WEEK Y 11 03 >LOGS\WEEK.OUT 2>&1
set WEEK=%ERRORLEVEL%
if not %DAY%==0 type LOGS\VORNEL.OUT
if not %WEEK%==0 type LOGS\WEEK.OUT
if not %DAY%==0 exit /b %DAY%
exit /b %WEEK%
