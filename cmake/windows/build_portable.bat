@echo off
rem Fills the tools folder beside this script with yt-dlp.exe, from the engine's official
rem releases, ffmpeg.exe and ffprobe.exe, from the FFmpeg builds the engine recommends, and
rem deno.exe, the JavaScript runtime the engine needs for some sites, from Deno's official
rem releases. It needs nothing but what Windows 10 and 11 ship: curl, tar (which reads zip),
rem certutil and cmd. Every download is checked against the SHA-256 its publisher lists before
rem anything is placed; when any step fails, the tools folder is left as it was and the exit
rem code is 1.
setlocal EnableExtensions DisableDelayedExpansion

rem Where everything comes from. Each list is read from the same release as its file.
set "YTDLP_RELEASE=https://github.com/yt-dlp/yt-dlp/releases/latest/download"
set "YTDLP_EXE=yt-dlp.exe"
set "YTDLP_SUMS=SHA2-256SUMS"
set "FFMPEG_RELEASE=https://github.com/yt-dlp/FFmpeg-Builds/releases/download/latest"
set "FFMPEG_ZIP=ffmpeg-master-latest-win64-gpl.zip"
set "FFMPEG_SUMS=checksums.sha256"
rem Deno lists the SHA-256 of each file in a file of its own, as PowerShell's Get-FileHash
rem prints it.
set "DENO_RELEASE=https://github.com/denoland/deno/releases/latest/download"
set "DENO_ZIP=deno-x86_64-pc-windows-msvc.zip"
set "DENO_SUM=deno-x86_64-pc-windows-msvc.zip.sha256sum"

rem The files placed in the tools folder, all or none.
set "TOOL_FILES=yt-dlp.exe ffmpeg.exe ffprobe.exe deno.exe"

rem Windows' own tools by their full path, so that a program of the same name in the working
rem folder or on the PATH is never run instead.
set "CURL=%SystemRoot%\System32\curl.exe"
set "TAR=%SystemRoot%\System32\tar.exe"
set "CERTUTIL=%SystemRoot%\System32\certutil.exe"

rem The folder this script lies in, whatever the working folder; taken before any call, which
rem changes %0.
set "TOOLS=%~dp0tools"

rem Explorer starts a double-clicked script as cmd /c ""path" ", and its window closes when the
rem script ends: only then wait for a key, so that the result can be read. A console, another
rem script or a scheduled task starts it otherwise and never waits here.
set "PAUSE_AT_END="
setlocal EnableDelayedExpansion
set "LAUNCH=!cmdcmdline:*/c =!"
if defined LAUNCH set "LAUNCH=!LAUNCH:"=#!"
if "!LAUNCH:~0,2!"=="##" (endlocal & set "PAUSE_AT_END=1") else endlocal

set "STATUS=1"
set "SCRATCH="
set "PUSHED="
echo Filling the tools folder of Tavrin Video Downloader:
echo   "%TOOLS%"

rem A scratch folder of this run's own; the downloads and the unpacked archive stay there until
rem everything has been checked. The tools run inside it and see only short ASCII names.
:pick_scratch
set "SCRATCH=%TEMP%\tavrin-build-portable-%RANDOM%%RANDOM%"
if exist "%SCRATCH%" goto pick_scratch
mkdir "%SCRATCH%\new" >nul 2>&1
if errorlevel 1 goto no_scratch
pushd "%SCRATCH%"
if errorlevel 1 goto no_scratch
set "PUSHED=1"

set "NAME=%YTDLP_SUMS%"
set "FILE=%YTDLP_SUMS%"
set "URL=%YTDLP_RELEASE%/%YTDLP_SUMS%"
call :download
if errorlevel 1 goto failed
set "NAME=%YTDLP_EXE%"
set "FILE=new\yt-dlp.exe"
set "URL=%YTDLP_RELEASE%/%YTDLP_EXE%"
call :download
if errorlevel 1 goto failed
set "LIST=%YTDLP_SUMS%"
call :verify
if errorlevel 1 goto failed

set "NAME=%FFMPEG_SUMS%"
set "FILE=%FFMPEG_SUMS%"
set "URL=%FFMPEG_RELEASE%/%FFMPEG_SUMS%"
call :download
if errorlevel 1 goto failed
set "NAME=%FFMPEG_ZIP%"
set "FILE=ffmpeg.zip"
set "URL=%FFMPEG_RELEASE%/%FFMPEG_ZIP%"
call :download
if errorlevel 1 goto failed
set "LIST=%FFMPEG_SUMS%"
call :verify
if errorlevel 1 goto failed
call :unpack_ffmpeg
if errorlevel 1 goto failed

set "NAME=%DENO_SUM%"
set "FILE=%DENO_SUM%"
set "URL=%DENO_RELEASE%/%DENO_SUM%"
call :download
if errorlevel 1 goto failed
set "NAME=%DENO_ZIP%"
set "FILE=deno.zip"
set "URL=%DENO_RELEASE%/%DENO_ZIP%"
call :download
if errorlevel 1 goto failed
set "LIST=%DENO_SUM%"
call :verify
if errorlevel 1 goto failed
call :unpack_deno
if errorlevel 1 goto failed

call :place
if errorlevel 2 goto restore_failed
if errorlevel 1 goto failed
echo Done: yt-dlp.exe, ffmpeg.exe, ffprobe.exe and deno.exe in the tools folder are now the
echo downloaded ones.
set "STATUS=0"
goto finish

:no_scratch
echo ERROR: Could not make a scratch folder in "%TEMP%".
goto failed

:restore_failed
echo The tools folder could not be put back as it was: copy the files kept in
echo   "%SCRATCH%\previous"
echo into it by hand, then run build_portable.bat again.
popd
goto end

:failed
echo Nothing was changed in the tools folder.
goto finish

:finish
if defined PUSHED popd
if defined SCRATCH if exist "%SCRATCH%" rd /s /q "%SCRATCH%"

:end
if defined PAUSE_AT_END (
    echo.
    echo Press any key to close this window.
    pause >nul
)
exit /b %STATUS%


rem Downloads URL into FILE, following redirects over HTTPS alone, so that no redirect takes the
rem download to plain HTTP or another protocol; an answer of 400 or above is a failure.
:download
echo Downloading %URL%
"%CURL%" -f -L --proto =https --proto-redir =https --progress-bar -o "%FILE%" "%URL%"
if errorlevel 1 goto download_failed
exit /b 0
:download_failed
echo ERROR: Could not download %NAME% from %URL% (curl exit code %ERRORLEVEL%).
exit /b 1


rem Checks FILE against the SHA-256 that LIST gives for NAME ("*NAME" too, as sha256sum writes
rem it in binary mode), or, in PowerShell's form, for a path ending in NAME. What the list gives
rem is downloaded text: it is read only with delayed expansion, which never parses it as a
rem command.
:verify
echo Checking the SHA-256 of %NAME% against %LIST%
"%CERTUTIL%" -hashfile "%FILE%" SHA256 >"hash.txt" 2>&1
if errorlevel 1 goto hash_failed
rem certutil prints the SHA-256 on its second line; older versions put spaces between bytes.
set "ACTUAL="
for /f "usebackq skip=1 delims=" %%H in ("hash.txt") do if not defined ACTUAL set "ACTUAL=%%H"
if not defined ACTUAL goto hash_unreadable
set "ACTUAL=%ACTUAL: =%"
if not defined ACTUAL goto hash_unreadable
if "%ACTUAL:~63%"=="" goto hash_unreadable
if not "%ACTUAL:~64%"=="" goto hash_unreadable
set "EXPECTED="
for /f "usebackq tokens=1,2" %%A in ("%LIST%") do (
    if /i "%%B"=="%NAME%" if not defined EXPECTED set "EXPECTED=%%A"
    if /i "%%B"=="*%NAME%" if not defined EXPECTED set "EXPECTED=%%A"
)
if not defined EXPECTED call :read_powershell_list
if not defined EXPECTED goto not_listed
setlocal EnableDelayedExpansion
if /i not "!EXPECTED!"=="%ACTUAL%" goto mismatch
endlocal
echo   OK %ACTUAL%
exit /b 0
:mismatch
echo ERROR: %NAME% does not match the SHA-256 that %LIST% lists for it.
echo   listed:     !EXPECTED!
echo   downloaded: %ACTUAL%
endlocal
exit /b 1
:hash_failed
echo ERROR: Could not compute the SHA-256 of %NAME% (certutil exit code %ERRORLEVEL%).
exit /b 1
:hash_unreadable
echo ERROR: certutil printed no SHA-256 for %NAME%.
exit /b 1
:not_listed
echo ERROR: %LIST% lists no SHA-256 for %NAME%.
exit /b 1

rem Get-FileHash's list: "Algorithm : SHA256", "Hash : <hex>" and "Path : <path>", whose file
rem name must be NAME; EXPECTED is set from the Hash line only when the other two hold. The
rem test for the colon comes last in each chain: Wine's cmd fails on an if that follows it.
:read_powershell_list
set "LIST_SHA256="
set "LIST_NAMED="
for /f "usebackq tokens=1,2,*" %%A in ("%LIST%") do (
    if /i "%%A"=="Algorithm" if /i "%%C"=="SHA256" if "%%B"==":" set "LIST_SHA256=1"
    if /i "%%A"=="Path" if /i "%%~nxC"=="%NAME%" if "%%B"==":" set "LIST_NAMED=1"
)
if not defined LIST_SHA256 exit /b 0
if not defined LIST_NAMED exit /b 0
for /f "usebackq tokens=1,2,*" %%A in ("%LIST%") do (
    if /i "%%A"=="Hash" if not defined EXPECTED if "%%B"==":" set "EXPECTED=%%C"
)
exit /b 0


rem Unpacks the checked archive and takes ffmpeg.exe and ffprobe.exe from the bin folder under
rem its top folder.
:unpack_ffmpeg
echo Unpacking ffmpeg.exe and ffprobe.exe from %FFMPEG_ZIP%
mkdir "ffmpeg"
"%TAR%" -x -f "ffmpeg.zip" -C "ffmpeg"
if errorlevel 1 goto unpack_failed
set "FFMPEG_BIN="
for /d %%D in (ffmpeg\*) do (
    if exist "%%~D\bin\ffmpeg.exe" if exist "%%~D\bin\ffprobe.exe" set "FFMPEG_BIN=%%~D\bin"
)
if not defined FFMPEG_BIN goto not_in_archive
move /y "%FFMPEG_BIN%\ffmpeg.exe" "new\ffmpeg.exe" >nul
if errorlevel 1 goto not_in_archive
move /y "%FFMPEG_BIN%\ffprobe.exe" "new\ffprobe.exe" >nul
if errorlevel 1 goto not_in_archive
exit /b 0
:unpack_failed
echo ERROR: Could not unpack %FFMPEG_ZIP% (tar exit code %ERRORLEVEL%).
exit /b 1
:not_in_archive
echo ERROR: %FFMPEG_ZIP% holds no bin\ffmpeg.exe and bin\ffprobe.exe under its top folder.
exit /b 1


rem Unpacks the checked archive and takes deno.exe from its top.
:unpack_deno
echo Unpacking deno.exe from %DENO_ZIP%
mkdir "deno"
"%TAR%" -x -f "deno.zip" -C "deno"
if errorlevel 1 goto deno_unpack_failed
if not exist "deno\deno.exe" goto deno_not_in_archive
move /y "deno\deno.exe" "new\deno.exe" >nul
if errorlevel 1 goto deno_not_in_archive
exit /b 0
:deno_unpack_failed
echo ERROR: Could not unpack %DENO_ZIP% (tar exit code %ERRORLEVEL%).
exit /b 1
:deno_not_in_archive
echo ERROR: %DENO_ZIP% holds no deno.exe.
exit /b 1


rem Copies the new files over the old ones, keeping a copy of each old one first. When a
rem copy fails, such as over a tool that is running, every file already replaced gets its old
rem copy back, a file that was not there before is removed again, and so is a tools folder made
rem here. Exit code 1: the tools folder is as it was; 2: it could not be put back.
:place
echo Placing yt-dlp.exe, ffmpeg.exe, ffprobe.exe and deno.exe in the tools folder
set "MADE_TOOLS="
if exist "%TOOLS%\" goto keep_previous
mkdir "%TOOLS%" >nul 2>&1
if errorlevel 1 goto no_tools_folder
set "MADE_TOOLS=1"
:keep_previous
mkdir "previous"
set "FAILED="
for %%N in (%TOOL_FILES%) do (
    if not defined FAILED call :keep_one %%N
)
if defined FAILED exit /b 1
for %%N in (%TOOL_FILES%) do (
    if not defined FAILED call :replace_one %%N
)
if not defined FAILED exit /b 0
set "UNDONE="
set "RESTORE_FAILED="
for %%N in (%TOOL_FILES%) do (
    if not defined UNDONE call :undo_one %%N
)
if defined MADE_TOOLS rd "%TOOLS%" >nul 2>&1
if defined RESTORE_FAILED exit /b 2
exit /b 1
:no_tools_folder
echo ERROR: Could not make the tools folder:
echo   "%TOOLS%"
exit /b 1

:keep_one
set "NAME=%~1"
if not exist "%TOOLS%\%NAME%" exit /b 0
copy /b /y "%TOOLS%\%NAME%" "previous\%NAME%" >nul 2>&1
if errorlevel 1 goto keep_failed
exit /b 0
:keep_failed
echo ERROR: Could not read the current tools\%NAME% to keep a copy of it.
set "FAILED=%NAME%"
exit /b 1

:replace_one
set "NAME=%~1"
copy /b /y "new\%NAME%" "%TOOLS%\%NAME%" >nul 2>&1
if not errorlevel 1 exit /b 0
echo ERROR: Could not replace tools\%NAME%. If Tavrin Video Downloader is running, or a download
echo it started, close it and run build_portable.bat again.
set "FAILED=%NAME%"
exit /b 1

rem Puts back one file as it was before :place, for every file up to the one that failed. The
rem copy that failed opened nothing when its old copy cannot be written back either, so that
rem file is unchanged.
:undo_one
set "NAME=%~1"
if "%NAME%"=="%FAILED%" set "UNDONE=1"
if exist "previous\%NAME%" goto undo_copy
if not exist "%TOOLS%\%NAME%" exit /b 0
del /f /q "%TOOLS%\%NAME%" >nul 2>&1
if exist "%TOOLS%\%NAME%" goto undo_delete_failed
echo Removed the new tools\%NAME% again.
exit /b 0
:undo_delete_failed
echo ERROR: Could not remove the new tools\%NAME% again.
set "RESTORE_FAILED=1"
exit /b 0
:undo_copy
copy /b /y "previous\%NAME%" "%TOOLS%\%NAME%" >nul 2>&1
if errorlevel 1 goto undo_copy_failed
echo Put back the previous tools\%NAME%.
exit /b 0
:undo_copy_failed
if "%NAME%"=="%FAILED%" exit /b 0
echo ERROR: Could not put back the previous tools\%NAME%.
set "RESTORE_FAILED=1"
exit /b 0
