<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>AfterQueue</name>
    <message>
        <source>队列已被停止，不执行队列结束后的操作。</source>
        <translation>The queue was stopped, so the after-queue action was skipped.</translation>
    </message>
    <message>
        <source>有失败或待检查的任务，不执行队列结束后的操作，请先查看。</source>
        <translation>Some tasks failed or need review, so the after-queue action was skipped. Please check them first.</translation>
    </message>
</context>
<context>
    <name>AfterQueueFlow</name>
    <message>
        <source>不执行操作</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>退出 TukPress</source>
        <translation>Quit TukPress</translation>
    </message>
    <message>
        <source>休眠</source>
        <translation>Suspend</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>队列已完成，%1 秒后关机。</source>
        <translation>Queue finished. Powering off in %1 s.</translation>
    </message>
    <message>
        <source>队列已完成，%1 秒后休眠。</source>
        <translation>Queue finished. Suspending in %1 s.</translation>
    </message>
    <message>
        <source>已取消队列结束后的操作。</source>
        <translation>The action after the queue was cancelled.</translation>
    </message>
    <message>
        <source>无法执行队列结束后的操作：</source>
        <translation>Could not carry out the action after the queue: </translation>
    </message>
    <message>
        <source>已请求关机。</source>
        <translation>Power-off requested.</translation>
    </message>
    <message>
        <source>已请求休眠。</source>
        <translation>Suspend requested.</translation>
    </message>
</context>
<context>
    <name>ApplyOptions</name>
    <message>
        <source>找不到用户预设：</source>
        <translation>User preset not found: </translation>
    </message>
    <message>
        <source>该预设会替换原文件：请在终端上确认，或加 --yes 确认。</source>
        <translation>This preset replaces original files: confirm in the terminal, or add --yes.</translation>
    </message>
    <message>
        <source>未确认替换原文件，没有执行任何任务。</source>
        <translation>Replacing original files was not confirmed; no task was run.</translation>
    </message>
    <message>
        <source>替换原文件需要确认：请在终端上运行，或加 --yes 确认。</source>
        <translation>Replacing original files needs confirmation: run in a terminal, or add --yes.</translation>
    </message>
    <message>
        <source>选项未能在任务开始前应用完，没有执行该任务。</source>
        <translation>The options could not be applied before the task started; the task was not run.</translation>
    </message>
</context>
<context>
    <name>ArgsCommand</name>
    <message>
        <source>args 需要且只能给出一个文件。</source>
        <translation>args takes exactly one file.</translation>
    </message>
    <message>
        <source>文件不存在：</source>
        <translation>File not found: </translation>
    </message>
    <message>
        <source>探测失败：</source>
        <translation>Probe failed: </translation>
    </message>
    <message>
        <source> (试压)</source>
        <translation> (trial)</translation>
    </message>
</context>
<context>
    <name>Background</name>
    <message>
        <source>操作已取消。</source>
        <translation>Operation cancelled.</translation>
    </message>
    <message>
        <source>未知错误。</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>BatteryPause</name>
    <message>
        <source>使用电池供电，队列已暂停；接通电源后自动继续。</source>
        <translation>On battery power: the queue is paused and resumes when mains power returns.</translation>
    </message>
    <message>
        <source>使用电池供电：当前任务完成后队列暂停，接通电源后自动继续。</source>
        <translation>On battery power: the queue pauses after the current task and resumes when mains power returns.</translation>
    </message>
    <message>
        <source>已关闭“使用电池供电时暂停队列”，队列继续。</source>
        <translation>“Pause the queue on battery” is off; the queue continues.</translation>
    </message>
    <message>
        <source>已接通电源，队列继续。</source>
        <translation>Mains power is back; the queue continues.</translation>
    </message>
</context>
<context>
    <name>BuildInfo</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>CheckUpdateCommand</name>
    <message>
        <source>通知 %1：无
</source>
        <translation>Notice %1: none
</translation>
    </message>
    <message>
        <source>通知 %1：%2
</source>
        <translation>Notice %1: %2
</translation>
    </message>
    <message>
        <source>  链接：%1
</source>
        <translation>  Link: %1
</translation>
    </message>
    <message>
        <source>  链接：无
</source>
        <translation>  Link: none
</translation>
    </message>
    <message>
        <source>未配置站点地址（构建设置或环境变量 TUKPRESS_SITE_URL），没有发送任何请求。
</source>
        <translation>No site address is configured (build setting or TUKPRESS_SITE_URL environment variable); no request was sent.
</translation>
    </message>
    <message>
        <source>站点地址无效：%1（须为 http 或 https 地址），没有发送任何请求。
</source>
        <translation>Invalid site address: %1 (must be an http or https address); no request was sent.
</translation>
    </message>
    <message>
        <source>正在询问 %1 …
</source>
        <translation>Asking %1…
</translation>
    </message>
    <message>
        <source>服务器没有答复（网络不可用、超时或答复无效）。
</source>
        <translation>The server did not answer (network unavailable, timed out or invalid reply).
</translation>
    </message>
    <message>
        <source>发现新版本：%1（当前版本 %2）
</source>
        <translation>New version available: %1 (current version %2)
</translation>
    </message>
    <message>
        <source>更新说明：%1
</source>
        <translation>Release notes: %1
</translation>
    </message>
    <message>
        <source>服务器未提供本次更新说明。</source>
        <translation>The server provided no release notes for this update.</translation>
    </message>
    <message>
        <source>强制更新：%1
</source>
        <translation>Required update: %1
</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>更新页面：%1/
</source>
        <translation>Update page: %1/
</translation>
    </message>
    <message>
        <source>当前版本 %1 已是最新版本。
</source>
        <translation>Version %1 is up to date.
</translation>
    </message>
    <message>
        <source>check-update 不接受文件：</source>
        <translation>check-update does not take files: </translation>
    </message>
    <message>
        <source>check-update 不接受参数选项。</source>
        <translation>check-update does not take parameter options.</translation>
    </message>
    <message>
        <source>无法读取设置：%1</source>
        <translation>Cannot read settings: %1</translation>
    </message>
    <message>
        <source>安装标识无效：%1</source>
        <translation>Invalid installation ID: %1</translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>%1 的值无效：%2。%3</source>
        <translation>Invalid value for %1: %2. %3</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>LUT强度范围为0～200%。</source>
        <translation>LUT strength must be 0–200%.</translation>
    </message>
    <message>
        <source>请给出 LUT 文件路径。</source>
        <translation>Please give a LUT file path.</translation>
    </message>
    <message>
        <source>选项 %1 需要一个值。</source>
        <translation>Option %1 needs a value.</translation>
    </message>
    <message>
        <source>只能指定一个预设。</source>
        <translation>Only one preset can be given.</translation>
    </message>
    <message>
        <source>--crf 与 --bitrate 只能指定一个。</source>
        <translation>Give either --crf or --bitrate, not both.</translation>
    </message>
    <message>
        <source>--scale 与 --height 只能指定一个。</source>
        <translation>Give either --scale or --height, not both.</translation>
    </message>
    <message>
        <source>可选：archive-high、archive-standard、share-large、share-small。</source>
        <translation>Choices: archive-high, archive-standard, share-large, share-small.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>应用用户预设</source>
        <translation>Apply a user preset</translation>
    </message>
    <message>
        <source>可选：h265、h264、x264。</source>
        <translation>Choices: h265, h264, x264.</translation>
    </message>
    <message>
        <source>CRF 0～51，最多三位小数</source>
        <translation>CRF 0–51, up to three decimals</translation>
    </message>
    <message>
        <source>目标码率 0.1～1000 Mbps</source>
        <translation>Target bitrate 0.1–1000 Mbps</translation>
    </message>
    <message>
        <source>按比例缩小</source>
        <translation>Scale down proportionally</translation>
    </message>
    <message>
        <source>可选：1、1/2、1/3、1/4、3/4。</source>
        <translation>Choices: 1, 1/2, 1/3, 1/4, 3/4.</translation>
    </message>
    <message>
        <source>输出高度（像素）</source>
        <translation>Output height (pixels)</translation>
    </message>
    <message>
        <source>输出高度须为2～8640之间的偶数像素。</source>
        <translation>Output height must be an even number of pixels from 2 to 8640.</translation>
    </message>
    <message>
        <source>允许放大</source>
        <translation>Allow upscaling</translation>
    </message>
    <message>
        <source>帧率 1～240；0 表示原帧率</source>
        <translation>Frame rate 1–240; 0 keeps the source frame rate</translation>
    </message>
    <message>
        <source>；原帧率使用0。</source>
        <translation>; use 0 for the source frame rate.</translation>
    </message>
    <message>
        <source>不导出视频</source>
        <translation>Don&apos;t export video</translation>
    </message>
    <message>
        <source>不导出音频</source>
        <translation>Don&apos;t export audio</translation>
    </message>
    <message>
        <source>音频方式（同时开启导出音频）</source>
        <translation>Audio mode (also turns on audio export)</translation>
    </message>
    <message>
        <source>可选：copy、aac320、aac192、mp3-256、mp3-128、aac:KBPS、mp3:KBPS。</source>
        <translation>Choices: copy, aac320, aac192, mp3-256, mp3-128, aac:KBPS, mp3:KBPS.</translation>
    </message>
    <message>
        <source>可选：cw、ccw、180、mirror。</source>
        <translation>Choices: cw, ccw, 180, mirror.</translation>
    </message>
    <message>
        <source>路径[:强度]</source>
        <translation>PATH[:STRENGTH]</translation>
    </message>
    <message>
        <source>本次使用 LUT1（强度 0～200，不修改保存的设置）</source>
        <translation>Use LUT 1 for this run (strength 0–200; saved settings unchanged)</translation>
    </message>
    <message>
        <source>本次使用 LUT2</source>
        <translation>Use LUT 2 for this run</translation>
    </message>
    <message>
        <source>不应用旋转、LUT 和 HDR 转 SDR</source>
        <translation>Don&apos;t apply rotation, LUTs or HDR to SDR</translation>
    </message>
    <message>
        <source>HDR 转 SDR</source>
        <translation>HDR to SDR</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>TEMPLATE</translation>
    </message>
    <message>
        <source>输出路径模板，例如 &quot;{Source}/{name}*{ec}.{f}&quot;</source>
        <translation>Output path template, e.g. &quot;{Source}/{name}*{ec}.{f}&quot;</translation>
    </message>
    <message>
        <source>输出路径模板不能为空。</source>
        <translation>The output path template cannot be empty.</translation>
    </message>
    <message>
        <source>覆盖同名文件</source>
        <translation>Overwrite files with the same name</translation>
    </message>
    <message>
        <source>替换原文件（终端上会要求确认；--yes 直接确认）</source>
        <translation>Replace original (asks for confirmation in the terminal; --yes confirms)</translation>
    </message>
    <message>
        <source>画面检查（需替换原文件）</source>
        <translation>Frame check (requires Replace original)</translation>
    </message>
    <message>
        <source>开始-结束</source>
        <translation>START-END</translation>
    </message>
    <message>
        <source>只试压一段，例如 0:05-0:15（仅限一个文件）</source>
        <translation>Compress only a trial segment, e.g. 0:05-0:15 (one file only)</translation>
    </message>
    <message>
        <source>请输入有效时间：0 ≤ 开始 &lt; 结束 ≤ 媒体时长（格式 时:分:秒-时:分:秒）。</source>
        <translation>Enter a valid time: 0 ≤ start &lt; end ≤ media duration (format h:mm:ss-h:mm:ss).</translation>
    </message>
    <message>
        <source>文件夹连同子文件夹一起处理</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>跳过输出目标已存在的文件（中断后继续）</source>
        <translation>Skip files whose output already exists (resume after an interruption)</translation>
    </message>
    <message>
        <source>队列结束后退出、挂起或关机（有失败、待检查或已停止时不挂起、不关机）</source>
        <translation>Quit, suspend or shut down when the queue ends (no suspend or shutdown after failures, reviews or a stop)</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>设置目录（默认与窗口版相同）</source>
        <translation>Settings folder (default: the same as the window)</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>PATH</translation>
    </message>
    <message>
        <source>本次使用的 ffmpeg（不修改设置）</source>
        <translation>ffmpeg to use for this run (settings unchanged)</translation>
    </message>
    <message>
        <source>本次使用的 ffprobe（不修改设置）</source>
        <translation>ffprobe to use for this run (settings unchanged)</translation>
    </message>
    <message>
        <source>以 JSON 输出</source>
        <translation>Output JSON</translation>
    </message>
    <message>
        <source>确认替换原文件</source>
        <translation>Confirm replacing original files</translation>
    </message>
    <message>
        <source>显示本帮助</source>
        <translation>Show this help</translation>
    </message>
    <message>
        <source>显示版本</source>
        <translation>Show the version</translation>
    </message>
    <message>
        <source>安装标识</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>未知的命令：%1。运行 tukpress-cli --help 查看用法。</source>
        <translation>Unknown command: %1. Run tukpress-cli --help for usage.</translation>
    </message>
    <message>
        <source>未知的选项：%1。运行 tukpress-cli --help 查看用法。</source>
        <translation>Unknown option: %1. Run tukpress-cli --help for usage.</translation>
    </message>
    <message>
        <source>请给出命令。运行 tukpress-cli --help 查看用法。</source>
        <translation>Please give a command. Run tukpress-cli --help for usage.</translation>
    </message>
    <message>
        <source>--guid 只能用于 check-update。</source>
        <translation>--guid can only be used with check-update.</translation>
    </message>
    <message>
        <source>
run 的选项：
</source>
        <translation>
Options for run:
</translation>
    </message>
    <message>
        <source>
通用选项：
</source>
        <translation>
General options:
</translation>
    </message>
    <message>
        <source>
默认参数：H.264 视频（有可用的显卡编码器时用显卡，否则用 x264），目标码率 10 Mbps，音频直接复制，
输出为源文件旁的“名称_x264.mp4”（或 _h264）。码率高的素材会变小，码率低的可能反而变大；
想要更小的文件请用 --preset share-small（720p、CRF 27、AAC 128 kbps）。

退出码：0 全部成功；1 有任务失败、待检查或探测失败；2 用法错误、参数无效或缺少工具；
130 已停止（Ctrl+C 或 SIGTERM）；129 终端已关闭（SIGHUP）。
</source>
        <translation>
Defaults: H.264 video (on the graphics card when a hardware encoder is available, otherwise x264), target bitrate
10 Mbps, audio copied as is, output &quot;NAME_x264.mp4&quot; (or _h264) next to the source. High-bitrate footage gets
smaller; low-bitrate footage may even grow. For smaller files use --preset share-small (720p, CRF 27, AAC 128 kbps).

Exit codes: 0 all succeeded; 1 a task failed, needs review, or a probe failed; 2 usage error, invalid option
or missing tool; 130 stopped (Ctrl+C or SIGTERM); 129 terminal closed (SIGHUP).
</translation>
    </message>
    <message>
        <source>输出文件保留原文件日期（本次，不修改设置）</source>
        <translation>Give outputs the source file&apos;s date (this run only; settings unchanged)</translation>
    </message>
    <message>
        <source>输出文件使用当前日期（本次，不修改设置）</source>
        <translation>Give outputs the current date (this run only; settings unchanged)</translation>
    </message>
    <message>
        <source>替换后将原文件移到回收站（本次，不修改设置）</source>
        <translation>Move originals to the Trash after replacing (this run only; settings unchanged)</translation>
    </message>
    <message>
        <source>--target-ssim 不能与 --crf 或 --bitrate 同时使用。</source>
        <translation>--target-ssim cannot be used with --crf or --bitrate.</translation>
    </message>
    <message>
        <source>目标画质：每个文件找出达到此 SSIM 的最大 CRF</source>
        <translation>Target quality: find, for each file, the highest CRF that reaches this SSIM</translation>
    </message>
    <message>
        <source>目标画质下预计节省不足此百分比的文件不压缩（1～99）</source>
        <translation>With target quality, leave files alone whose predicted saving is below this percentage (1–99)</translation>
    </message>
    <message>
        <source>范围1～99。</source>
        <translation>The range is 1–99.</translation>
    </message>
    <message>
        <source>保留输出容器能容纳的字幕（MKV 原样，MP4 转为 mov_text）</source>
        <translation>Keep the subtitles the output container can hold (as they are in MKV, as mov_text in MP4)</translation>
    </message>
    <message>
        <source>同时编码的任务数（本次，不修改设置）</source>
        <translation>Number of tasks encoded at once (this run only; settings unchanged)</translation>
    </message>
    <message>
        <source>请输入 1～64 之间的整数。</source>
        <translation>Enter a whole number from 1 to 64.</translation>
    </message>
    <message>
        <source>使用电池供电时在任务之间暂停，接通电源后继续（本次，不修改设置）</source>
        <translation>Pause between tasks while on battery power and resume on mains power (this run only; settings unchanged)</translation>
    </message>
    <message>
        <source>用法：
  tukpress-cli probe [--json] 文件…
  tukpress-cli args [选项] [--json] [--encoder 名称] 文件
  tukpress-cli run [选项] [--recursive] [--skip-existing] [--json] 文件或文件夹…
  tukpress-cli search --target-ssim 0.98 [选项] [--json] 文件
  tukpress-cli stats
  tukpress-cli presets [--save-preset 名称 [选项]]
  tukpress-cli recover [--restore]
  tukpress-cli check-update [--guid 安装标识]
  tukpress-cli --help | --version

通用选项可以写在命令之前或之后，例如 tukpress-cli --settings-dir 目录 stats。

TukPress 命令行批量压缩工具：与窗口版使用同一套设置、预设、统计和编码流程。

命令：
  probe      读取媒体信息；--json 时每行一个 JSON 对象
  args       显示将要传给 ffmpeg 的参数（每行一个；--json 时为一个 JSON 数组）
  run        添加文件（文件夹即其中的媒体文件）、应用参数并依次压缩；Ctrl+C 停止整个队列，Ctrl+Z 暂停，fg 继续
             同一文件只处理一次。文件夹中本批其他文件的输出、已由 TukPress 替换压缩过的文件会被跳过并说明原因；
             直接给出的文件不受这两条限制
  search     按目标画质在样本上寻找 CRF，列出每次尝试和选定的 CRF，不压缩文件
  stats      显示使用数据统计
  presets    列出用户预设；配合 --save-preset 把参数保存为用户预设
  recover    列出未完成的替换原文件操作；--restore 把备份改回原文件名
  check-update  检查新版本和通知

参数选项（先应用预设，其余选项只修改各自指定的参数）：
</source>
        <translation>Usage:
  tukpress-cli probe [--json] FILE…
  tukpress-cli args [OPTIONS] [--json] [--encoder NAME] FILE
  tukpress-cli run [OPTIONS] [--recursive] [--skip-existing] [--json] FILE-OR-FOLDER…
  tukpress-cli search --target-ssim 0.98 [OPTIONS] [--json] FILE
  tukpress-cli stats
  tukpress-cli presets [--save-preset NAME [OPTIONS]]
  tukpress-cli recover [--restore]
  tukpress-cli check-update [--guid ID]
  tukpress-cli --help | --version

General options may come before or after the command, e.g. tukpress-cli --settings-dir DIR stats.

TukPress batch compression from the command line: the same settings, presets, statistics and encoding as the window.

Commands:
  probe      Read media information; with --json, one JSON object per line
  args       Show the arguments that would be passed to ffmpeg (one per line; with --json, one JSON array)
  run        Add files (a folder adds the media files in it), apply the options and compress them in turn;
             Ctrl+C stops the whole queue, Ctrl+Z pauses, fg resumes.
             Each file is processed once. In folders, outputs of other files in this batch and files
             TukPress has already compressed in place are skipped with the reason; files given directly are not
  search     Find a CRF for a target quality on samples; lists every try and the chosen CRF without compressing
  stats      Show usage statistics
  presets    List user presets; with --save-preset, save the options as a user preset
  recover    List unfinished original-file replacements; --restore renames the backups back
  check-update  Check for a new version and notices

Parameter options (the preset is applied first; every other option changes only its own parameter):
</translation>
    </message>
</context>
<context>
    <name>CliSession</name>
    <message>
        <source>%1 指定的 %2 不存在：%3</source>
        <translation>The %2 given by %1 does not exist: %3</translation>
    </message>
</context>
<context>
    <name>CompressedByTukPress</name>
    <message>
        <source>此文件已由 TukPress 压缩并替换过原文件；再次压缩会进一步降低画质。</source>
        <translation>TukPress has already compressed this file and replaced the original; compressing it again lowers the quality further.</translation>
    </message>
</context>
<context>
    <name>CustomField</name>
    <message>
        <source>自定码率：0.1～1000 Mbps，最多三位小数</source>
        <translation>Custom bitrate: 0.1–1000 Mbps, up to three decimals</translation>
    </message>
    <message>
        <source>自定CRF：0～51，最多三位小数</source>
        <translation>Custom CRF: 0–51, up to three decimals</translation>
    </message>
    <message>
        <source>自定帧率：1～240 fps，最多三位小数</source>
        <translation>Custom frame rate: 1–240 fps, up to three decimals</translation>
    </message>
    <message>
        <source>自定音频码率：8～1000 kbps，最多三位小数</source>
        <translation>Custom audio bitrate: 8–1000 kbps, up to three decimals</translation>
    </message>
    <message>
        <source>输入0～200的整数</source>
        <translation>Enter a whole number from 0 to 200</translation>
    </message>
    <message>
        <source>；输入后按Enter或移开焦点应用。GPU使用对应硬件质量控制，数值不等价。</source>
        <translation>; press Enter or leave the field to apply. GPUs use their own quality control, so values are not equivalent.</translation>
    </message>
    <message>
        <source>，按Enter或移开焦点应用。</source>
        <translation>; press Enter or leave the field to apply.</translation>
    </message>
    <message>
        <source>；输入后按Enter或移开焦点应用。</source>
        <translation>; press Enter or leave the field to apply.</translation>
    </message>
    <message>
        <source>目标SSIM：0.900～0.999，最多三位小数</source>
        <translation>Target SSIM: 0.900–0.999, at most three decimals</translation>
    </message>
    <message>
        <source>预计节省低于此比例的文件不压缩：1～99的整数</source>
        <translation>Files whose expected saving is below this share are not compressed: a whole number from 1 to 99</translation>
    </message>
</context>
<context>
    <name>Decimal</name>
    <message>
        <source>数值超出范围。</source>
        <translation>Value out of range.</translation>
    </message>
    <message>
        <source>无效的数字：%1</source>
        <translation>Invalid number: %1</translation>
    </message>
</context>
<context>
    <name>DesktopShell</name>
    <message>
        <source>文件不存在或已经被移动：
</source>
        <translation>The file does not exist or has been moved:
</translation>
    </message>
    <message>
        <source>没有可以打开它的程序（xdg-open 退出码 %1）</source>
        <translation>No application can open it (xdg-open exit code %1)</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>：
</source>
        <translation>:
</translation>
    </message>
    <message>
        <source>无法启动 </source>
        <translation>Cannot start </translation>
    </message>
    <message>
        <source>系统中没有可用的打开程序（未找到 xdg-open）。</source>
        <translation>No opener is available on this system (xdg-open not found).</translation>
    </message>
    <message>
        <source>无法打开文件：
</source>
        <translation>Cannot open file:
</translation>
    </message>
    <message>
        <source>链接无效：</source>
        <translation>Invalid link: </translation>
    </message>
    <message>
        <source>无法打开文件夹：
</source>
        <translation>Cannot open folder:
</translation>
    </message>
    <message>
        <source>无法打开日志文件：
</source>
        <translation>Cannot open log file:
</translation>
    </message>
</context>
<context>
    <name>Destination</name>
    <message>
        <source>无法创建输出目录：</source>
        <translation>Cannot create output folder: </translation>
    </message>
    <message>
        <source>源文件重复入队，不能替换。</source>
        <translation>The source file is queued more than once and cannot be replaced.</translation>
    </message>
    <message>
        <source>同批任务输出目标冲突：</source>
        <translation>Output conflict between tasks in this batch: </translation>
    </message>
    <message>
        <source>替换任务必须保持原文件名，但目标位置已有同名项目。请更换输出目录或开启覆盖同名文件。</source>
        <translation>Replacing keeps the original file name, but an item with that name already exists at the destination. Choose another output folder or turn on Overwrite.</translation>
    </message>
    <message>
        <source>CPU回退后的目标已有同名项目；替换任务不能添加序号。</source>
        <translation>An item with the same name already exists at the CPU fallback&apos;s destination; replacing tasks cannot add a number.</translation>
    </message>
    <message>
        <source>CPU回退后的输出目标冲突。</source>
        <translation>Output conflict after the CPU fallback.</translation>
    </message>
    <message>
        <source>提交前发现同名目标；替换任务不能添加序号，原文件保持不变。</source>
        <translation>An item with the same name was found before committing; replacing tasks cannot add a number. The original was kept.</translation>
    </message>
    <message>
        <source>本批任务输出冲突，拒绝覆盖。</source>
        <translation>Outputs in this batch conflict; refusing to overwrite.</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>停止任务</source>
        <translation>Stop tasks</translation>
    </message>
    <message>
        <source>停止编码并退出？</source>
        <translation>Stop encoding and quit?</translation>
    </message>
    <message>
        <source>继续编码</source>
        <translation>Keep encoding</translation>
    </message>
    <message>
        <source>停止并退出</source>
        <translation>Stop and quit</translation>
    </message>
    <message>
        <source>查看说明</source>
        <translation>Learn more</translation>
    </message>
</context>
<context>
    <name>DurableFile</name>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>找不到文件：</source>
        <translation>File not found: </translation>
    </message>
    <message>
        <source>无法读取文件：</source>
        <translation>Cannot read file: </translation>
    </message>
    <message>
        <source>不是普通文件：</source>
        <translation>Not a regular file: </translation>
    </message>
    <message>
        <source>文件过大：</source>
        <translation>File too large: </translation>
    </message>
    <message>
        <source>无法写入文件：</source>
        <translation>Cannot write file: </translation>
    </message>
    <message>
        <source>无法替换文件：</source>
        <translation>Cannot replace file: </translation>
    </message>
    <message>
        <source>无法移动文件：</source>
        <translation>Cannot move file: </translation>
    </message>
    <message>
        <source>无法将文件夹写入磁盘：</source>
        <translation>Cannot flush folder to disk: </translation>
    </message>
    <message>
        <source>无法删除文件：</source>
        <translation>Cannot delete file: </translation>
    </message>
</context>
<context>
    <name>EncodeFfmpeg</name>
    <message>
        <source>硬件编码失败，已自动回退CPU</source>
        <translation>Hardware encoding failed; fell back to CPU</translation>
    </message>
    <message>
        <source>FFmpeg编码失败：</source>
        <translation>FFmpeg encoding failed: </translation>
    </message>
    <message>
        <source>
若源音轨无法封装到MP4，请选择AAC后重试；程序不会自动改编码或丢弃音轨。</source>
        <translation>
If the source audio cannot be stored in MP4, choose AAC and try again; audio is never re-encoded or dropped automatically.</translation>
    </message>
</context>
<context>
    <name>EncodeLog</name>
    <message>
        <source>无法创建编码日志：%1（%2）</source>
        <translation>Cannot create encoding log: %1 (%2)</translation>
    </message>
    <message>
        <source>保留的日志数量必须大于0。</source>
        <translation>The number of logs to keep must be greater than 0.</translation>
    </message>
</context>
<context>
    <name>EncodeOptions</name>
    <message>
        <source>原片留档（高）</source>
        <translation>Archive (High)</translation>
    </message>
    <message>
        <source>原片留档（标准）</source>
        <translation>Archive (Standard)</translation>
    </message>
    <message>
        <source>互联网分享（大）</source>
        <translation>Share (Large)</translation>
    </message>
    <message>
        <source>互联网分享（小）</source>
        <translation>Share (Small)</translation>
    </message>
</context>
<context>
    <name>EncodePlace</name>
    <message>
        <source>已替换原文件。</source>
        <translation>Original replaced.</translation>
    </message>
    <message>
        <source>文件已提交，但统计写入失败：</source>
        <translation>File committed, but statistics could not be written: </translation>
    </message>
    <message>
        <source>未能保留原文件的%1</source>
        <translation>Could not keep the original&apos;s %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>已替换原文件，原文件已移到回收站。</source>
        <translation>Original replaced; the original was moved to the Trash.</translation>
    </message>
    <message>
        <source>已替换原文件；回收站不可用，原文件保留于：%1</source>
        <translation>Original replaced; no Trash available, the original is kept at: %1</translation>
    </message>
</context>
<context>
    <name>EncodePrepare</name>
    <message>
        <source>无法创建日志文件夹：%1</source>
        <translation>Cannot create log folder: %1</translation>
    </message>
    <message>
        <source>目标画质使用CPU编码（硬件质量数值不可比）</source>
        <translation>Target quality uses CPU encoding (hardware quality scales are not comparable)</translation>
    </message>
</context>
<context>
    <name>EncodeProof</name>
    <message>
        <source>大小 %1 → %2（%3）</source>
        <translation>size %1 → %2 (%3)</translation>
    </message>
    <message>
        <source>时长 %1 秒，应为 %2 秒，相符</source>
        <translation>duration %1 s, expected %2 s, matches</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>video</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>字幕</source>
        <translation>subtitles</translation>
    </message>
    <message>
        <source>保留轨道：</source>
        <translation>tracks kept: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>元数据已保留</source>
        <translation>metadata kept</translation>
    </message>
    <message>
        <source>元数据未能保留：</source>
        <translation>metadata not kept: </translation>
    </message>
    <message>
        <source>最低 SSIM %1</source>
        <translation>minimum SSIM %1</translation>
    </message>
    <message>
        <source>原文件未改动</source>
        <translation>original untouched</translation>
    </message>
    <message>
        <source>原文件已删除</source>
        <translation>original deleted</translation>
    </message>
    <message>
        <source>原文件已移到回收站：%1</source>
        <translation>original moved to the Trash: %1</translation>
    </message>
    <message>
        <source>原文件保留于：%1</source>
        <translation>original kept at: %1</translation>
    </message>
    <message>
        <source>原文件去向见上文说明</source>
        <translation>see the note above for the original</translation>
    </message>
    <message>
        <source>核对：</source>
        <translation>Checked: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>EncodeSearch</name>
    <message>
        <source>正在寻找合适的CRF… %1/%2</source>
        <translation>Finding the right CRF… %1/%2</translation>
    </message>
</context>
<context>
    <name>EncodeVerify</name>
    <message>
        <source>输出轨道校验失败。</source>
        <translation>Output track check failed.</translation>
    </message>
    <message>
        <source>输出时长校验失败。</source>
        <translation>Output duration check failed.</translation>
    </message>
    <message>
        <source>HDR 转 SDR 输出色彩校验失败。</source>
        <translation>HDR to SDR output colour check failed.</translation>
    </message>
    <message>
        <source>输出尺寸校验失败。</source>
        <translation>Output size check failed.</translation>
    </message>
    <message>
        <source>输出帧率为%1，未达到设定的%2 fps。</source>
        <translation>Output frame rate is %1, below the set %2 fps.</translation>
    </message>
    <message>
        <source>输出不是10bit 4:2:2，拒绝提交。</source>
        <translation>Output is not 10-bit 4:2:2; not committed.</translation>
    </message>
    <message>
        <source>输出像素格式为%1，不是8bit 4:2:0，拒绝提交。</source>
        <translation>Output pixel format is %1, not 8-bit 4:2:0; not committed.</translation>
    </message>
    <message>
        <source>画面检查无法完成：</source>
        <translation>Frame check could not finish: </translation>
    </message>
    <message>
        <source>输出视频完整解码校验失败：</source>
        <translation>Full decode check of the output video failed: </translation>
    </message>
    <message>
        <source>输出音频完整解码校验失败：</source>
        <translation>Full decode check of the output audio failed: </translation>
    </message>
    <message>
        <source>源音轨本身包含解码错误，已按音频直拷设置原样保留</source>
        <translation>The source audio itself has decoding errors; kept as is because audio is copied</translation>
    </message>
    <message>
        <source>正在验证输出…</source>
        <translation>Verifying output…</translation>
    </message>
    <message>
        <source>正在完整解码校验…</source>
        <translation>Running full decode check…</translation>
    </message>
    <message>
        <source>输出为空文件。</source>
        <translation>The output is empty.</translation>
    </message>
    <message>
        <source>文件未变小，原文件保留，输出已另名保存。</source>
        <translation>The file did not get smaller; original kept, output saved under another name.</translation>
    </message>
    <message>
        <source>正在逐秒检查画面…</source>
        <translation>Checking frames second by second…</translation>
    </message>
    <message>
        <source>原文件保留，输出已另名保存。</source>
        <translation>Original kept, output saved under another name.</translation>
    </message>
    <message>
        <source>元数据未能保留：%1</source>
        <translation>Metadata not kept: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>EncoderChoice</name>
    <message>
        <source>10bit422留档自动使用CPU</source>
        <translation>10-bit 4:2:2 archive uses the CPU</translation>
    </message>
    <message>
        <source>硬件不可用，已回退CPU</source>
        <translation>Hardware unavailable; fell back to CPU</translation>
    </message>
</context>
<context>
    <name>EncoderService</name>
    <message>
        <source>H.265视频</source>
        <translation>H.265 video</translation>
    </message>
    <message>
        <source>H.264视频</source>
        <translation>H.264 video</translation>
    </message>
    <message>
        <source>MP3音频</source>
        <translation>MP3 audio</translation>
    </message>
    <message>
        <source>AAC音频</source>
        <translation>AAC audio</translation>
    </message>
    <message>
        <source>替换原文件会保留扩展名%1，但该封装无法容纳%2。请选择该封装支持的编码，或关闭替换原文件。</source>
        <translation>Replace original keeps the extension %1, but that container cannot hold %2. Choose a codec the container supports, or turn off Replace original.</translation>
    </message>
    <message>
        <source>视频和音频</source>
        <translation>video and audio</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>video</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>输出不含源文件的%1，替换会丢失%1；原文件保留，输出已另名保存。</source>
        <translation>The output lacks the source&apos;s %1; replacing would lose the %1. Original kept, output saved under another name.</translation>
    </message>
</context>
<context>
    <name>EncoderValidation</name>
    <message>
        <source>画面检查需要开启替换原文件，并且输入和输出均包含视频。</source>
        <translation>Frame check requires Replace original, and both input and output must contain video.</translation>
    </message>
    <message>
        <source>码率范围0.1～1000 Mbps；CRF范围0～51，最多三位小数。</source>
        <translation>Bitrate 0.1–1000 Mbps; CRF 0–51, up to three decimals.</translation>
    </message>
    <message>
        <source>至少勾选导出视频或导出音频。</source>
        <translation>Export video or audio, or both.</translation>
    </message>
    <message>
        <source>帧率范围1～240 fps，最多三位小数；原帧率使用0。</source>
        <translation>Frame rate 1–240 fps, up to three decimals; use 0 for the source frame rate.</translation>
    </message>
    <message>
        <source>LUT强度范围为0～200%。</source>
        <translation>LUT strength must be 0–200%.</translation>
    </message>
    <message>
        <source>源文件无音轨，无法直拷。请选择AAC或MP3以生成静音。</source>
        <translation>The source has no audio track to copy. Choose AAC or MP3 to create silence.</translation>
    </message>
    <message>
        <source>自定音频码率范围8～1000 kbps，最多三位小数。</source>
        <translation>Custom audio bitrate 8–1000 kbps, up to three decimals.</translation>
    </message>
    <message>
        <source>检测到HDR素材，当前8bit预设未启用色调映射。请开启“其他”和“HDR 转 SDR”，或使用高档10bit留档。</source>
        <translation>HDR footage detected, but the current 8-bit preset does no tone mapping. Turn on &quot;Other&quot; and &quot;HDR to SDR&quot;, or use the high 10-bit archive.</translation>
    </message>
    <message>
        <source>目标SSIM范围0.900～0.999，最多三位小数。</source>
        <translation>The target SSIM must be 0.900–0.999 with at most three decimals.</translation>
    </message>
    <message>
        <source>最低节省比例范围0～99%。</source>
        <translation>The minimum saving must be 0–99%.</translation>
    </message>
</context>
<context>
    <name>FileAdder</name>
    <message>
        <source>读取媒体超时。</source>
        <translation>Reading the media timed out.</translation>
    </message>
    <message>
        <source>正在处理的源文件不能重复追加。</source>
        <translation>A source file being processed cannot be added again.</translation>
    </message>
    <message>
        <source>已添加 </source>
        <translation>Added </translation>
    </message>
    <message>
        <source> 项</source>
        <translation> item(s)</translation>
    </message>
    <message>
        <source>；其中 %1 项沿用了已开启的“替换原文件”，验证通过后会删除原文件。</source>
        <translation>; %1 of them inherit Replace original, which is on: each original is deleted once its output is verified.</translation>
    </message>
    <message>
        <source>%1 个已由 TukPress 压缩并替换过的文件</source>
        <translation>%1 files TukPress has already compressed in place</translation>
    </message>
    <message>
        <source>%1 个本批文件的输出</source>
        <translation>%1 outputs of files in this batch</translation>
    </message>
    <message>
        <source>%1 个重复的文件</source>
        <translation>%1 duplicate files</translation>
    </message>
    <message>
        <source>正在查找文件夹中的媒体文件…</source>
        <translation>Looking for media files in the folder…</translation>
    </message>
    <message>
        <source>；跳过 </source>
        <translation>; skipped </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>FileAttributes</name>
    <message>
        <source>无法设置文件权限：%1</source>
        <translation>Cannot set file permissions: %1</translation>
    </message>
    <message>
        <source>无法设置文件日期：%1</source>
        <translation>Cannot set file dates: %1</translation>
    </message>
    <message>
        <source>无法读取文件属性：%1</source>
        <translation>Cannot read file attributes: %1</translation>
    </message>
    <message>
        <source>无法设置文件属性：%1</source>
        <translation>Cannot set file attributes: %1</translation>
    </message>
    <message>
        <source>所有者</source>
        <translation>owner</translation>
    </message>
    <message>
        <source>所属组</source>
        <translation>group</translation>
    </message>
    <message>
        <source>扩展属性</source>
        <translation>extended attributes</translation>
    </message>
</context>
<context>
    <name>FileErrorText</name>
    <message>
        <source>没有访问权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>No such file or folder</translation>
    </message>
    <message>
        <source>路径中的某一段不是文件夹</source>
        <translation>A part of the path is not a folder</translation>
    </message>
    <message>
        <source>目标已存在</source>
        <translation>Target already exists</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>Not enough disk space</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>文件系统为只读</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>磁盘读写错误</source>
        <translation>Disk I/O error</translation>
    </message>
    <message>
        <source>目标是文件夹</source>
        <translation>Target is a folder</translation>
    </message>
    <message>
        <source>路径过长</source>
        <translation>Path too long</translation>
    </message>
    <message>
        <source>不能跨文件系统移动</source>
        <translation>Cannot move across file systems</translation>
    </message>
    <message>
        <source>打开的文件过多</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>文件正被占用</source>
        <translation>File is in use</translation>
    </message>
    <message>
        <source>系统错误 %1：%2</source>
        <translation>System error %1: %2</translation>
    </message>
</context>
<context>
    <name>FileIdentity</name>
    <message>
        <source>无法验证源文件身份。</source>
        <translation>Cannot verify the source file&apos;s identity.</translation>
    </message>
    <message>
        <source>无法验证目标文件身份。</source>
        <translation>Cannot verify the target file&apos;s identity.</translation>
    </message>
    <message>
        <source>无法打开源文件：%1（%2）</source>
        <translation>Cannot open source file: %1 (%2)</translation>
    </message>
    <message>
        <source>源文件正被其他程序独占使用：%1（%2）</source>
        <translation>The source file is locked by another program: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>FileLock</name>
    <message>
        <source>无法打开锁文件：</source>
        <translation>Cannot open lock file: </translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>无法锁定文件：</source>
        <translation>Cannot lock file: </translation>
    </message>
    <message>
        <source>文件正被另一个程序使用，请稍后再试：</source>
        <translation>The file is in use by another program; please try again later: </translation>
    </message>
</context>
<context>
    <name>FrameComparison</name>
    <message>
        <source>每秒画面检查：%1/%2 个样本，最低 SSIM %3</source>
        <translation>Frame check each second: %1/%2 samples, lowest SSIM %3</translation>
    </message>
    <message>
        <source>；检查异常或样本不足</source>
        <translation>; check error or too few samples</translation>
    </message>
    <message>
        <source>；未达到 0.90</source>
        <translation>; below 0.90</translation>
    </message>
    <message>
        <source>没有可对比的视频画面</source>
        <translation>No video frames to compare</translation>
    </message>
</context>
<context>
    <name>InfoPanesView</name>
    <message>
        <source>未选择文件</source>
        <translation>No file selected</translation>
    </message>
    <message>
        <source>未选输出</source>
        <translation>No output selected</translation>
    </message>
    <message>
        <source>输出 · </source>
        <translation>Output · </translation>
    </message>
    <message>
        <source>预计输出 · </source>
        <translation>Expected output · </translation>
    </message>
    <message>
        <source>媒体尚未探测</source>
        <translation>Media not probed yet</translation>
    </message>
    <message>
        <source>源文件信息</source>
        <translation>Source file</translation>
    </message>
    <message>
        <source>输出信息</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>已完成 </source>
        <translation>Done </translation>
    </message>
</context>
<context>
    <name>JsonSupport</name>
    <message>
        <source>成员</source>
        <translation>member</translation>
    </message>
    <message>
        <source>应为</source>
        <translation>should be</translation>
    </message>
    <message>
        <source>内容为空</source>
        <translation>empty content</translation>
    </message>
    <message>
        <source>根值之后还有多余内容</source>
        <translation>extra content after the root value</translation>
    </message>
    <message>
        <source>无效的值</source>
        <translation>invalid value</translation>
    </message>
    <message>
        <source>缺少成员名称</source>
        <translation>missing member name</translation>
    </message>
    <message>
        <source>成员名称后缺少冒号</source>
        <translation>missing colon after member name</translation>
    </message>
    <message>
        <source>对象成员后缺少逗号或右花括号</source>
        <translation>missing comma or closing brace after object member</translation>
    </message>
    <message>
        <source>数组元素后缺少逗号或右方括号</source>
        <translation>missing comma or closing bracket after array element</translation>
    </message>
    <message>
        <source>字符串中的转义无效</source>
        <translation>invalid escape in string</translation>
    </message>
    <message>
        <source>字符串缺少结束引号</source>
        <translation>string is missing its closing quote</translation>
    </message>
    <message>
        <source>字符串不是有效的 UTF-8</source>
        <translation>string is not valid UTF-8</translation>
    </message>
    <message>
        <source>数字无效</source>
        <translation>invalid number</translation>
    </message>
    <message>
        <source>JSON 语法错误</source>
        <translation>JSON syntax error</translation>
    </message>
    <message>
        <source>（位置 %1）</source>
        <translation> (position %1)</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>text</translation>
    </message>
    <message>
        <source>true 或 false</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>32 位整数</source>
        <translation>32-bit integer</translation>
    </message>
    <message>
        <source>64 位整数</source>
        <translation>64-bit integer</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>number</translation>
    </message>
    <message>
        <source>日期时间文本</source>
        <translation>date and time text</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>object</translation>
    </message>
</context>
<context>
    <name>KeptMetadata</name>
    <message>
        <source>创建时间</source>
        <translation>creation time</translation>
    </message>
    <message>
        <source>拍摄地点</source>
        <translation>location</translation>
    </message>
    <message>
        <source>设备制造商</source>
        <translation>camera make</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>camera model</translation>
    </message>
</context>
<context>
    <name>KeptSubtitles</name>
    <message>
        <source>字幕未保留</source>
        <translation>Subtitles not kept</translation>
    </message>
    <message>
        <source>字幕未保留：%1 条字幕无法放入 %2 输出</source>
        <translation>Subtitles not kept: %1 subtitle tracks cannot go into a %2 output</translation>
    </message>
</context>
<context>
    <name>LegacySettingsImport</name>
    <message>
        <source>无法打开数据库</source>
        <translation>Cannot open database</translation>
    </message>
    <message>
        <source>旧配置迁移失败：</source>
        <translation>Migrating old settings failed: </translation>
    </message>
    <message>
        <source>无法识别的首次运行时间：</source>
        <translation>Unrecognized first-run time: </translation>
    </message>
    <message>
        <source>无法迁移旧数据库，原文件已保留：</source>
        <translation>Cannot migrate the old database; the original file was kept: </translation>
    </message>
    <message>
        <source>旧数据库统计无效，已停止迁移，原文件未改动。</source>
        <translation>The old database&apos;s statistics are invalid; migration stopped and the original file is unchanged.</translation>
    </message>
</context>
<context>
    <name>MediaDescription</name>
    <message>
        <source>编码未知</source>
        <translation>Unknown codec</translation>
    </message>
    <message>
        <source>已选中 %1 个任务
总时长：%2
总大小：%3</source>
        <translation>%1 tasks selected
Total duration: %2
Total size: %3</translation>
    </message>
    <message>
        <source>待探测</source>
        <translation>Not probed yet</translation>
    </message>
    <message>
        <source>像素格式未知</source>
        <translation>Unknown pixel format</translation>
    </message>
    <message>
        <source>视频：</source>
        <translation>Video: </translation>
    </message>
    <message>
        <source>时长 </source>
        <translation>Duration </translation>
    </message>
    <message>
        <source>音频：无音轨</source>
        <translation>Audio: no audio track</translation>
    </message>
    <message>
        <source>音频：</source>
        <translation>Audio: </translation>
    </message>
    <message>
        <source>纯音频：</source>
        <translation>Audio only: </translation>
    </message>
    <message>
        <source>编码 / 码率未知  </source>
        <translation>Unknown codec / bitrate  </translation>
    </message>
    <message>
        <source>声道</source>
        <translation> ch</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>纯音频</source>
        <translation>Audio only</translation>
    </message>
    <message>
        <source>码率未知</source>
        <translation>unknown bitrate</translation>
    </message>
    <message>
        <source> （约 </source>
        <translation> (about </translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>未选择输出</source>
        <translation>No output selected</translation>
    </message>
    <message>
        <source>直拷</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>audio track</translation>
    </message>
</context>
<context>
    <name>MediaFileIcon</name>
    <message>
        <source>MP4 视频</source>
        <translation>MP4 video</translation>
    </message>
    <message>
        <source>MOV 视频</source>
        <translation>MOV video</translation>
    </message>
    <message>
        <source>MKV 视频</source>
        <translation>MKV video</translation>
    </message>
    <message>
        <source>AVI 视频</source>
        <translation>AVI video</translation>
    </message>
    <message>
        <source>WAV 音频</source>
        <translation>WAV audio</translation>
    </message>
    <message>
        <source>MP3 音频</source>
        <translation>MP3 audio</translation>
    </message>
    <message>
        <source>AAC 音频</source>
        <translation>AAC audio</translation>
    </message>
    <message>
        <source>FLAC 音频</source>
        <translation>FLAC audio</translation>
    </message>
    <message>
        <source>通用媒体</source>
        <translation>Media file</translation>
    </message>
</context>
<context>
    <name>MediaInfo</name>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>无声视频</source>
        <translation>Silent video</translation>
    </message>
    <message>
        <source>视频＋音频</source>
        <translation>Video + audio</translation>
    </message>
</context>
<context>
    <name>MediaJob</name>
    <message>
        <source>待探测</source>
        <translation>Not probed yet</translation>
    </message>
    <message>
        <source>未选输出</source>
        <translation>No output selected</translation>
    </message>
    <message>
        <source> · 视＋音</source>
        <translation> · A/V</translation>
    </message>
    <message>
        <source> · 视频</source>
        <translation> · Video</translation>
    </message>
    <message>
        <source> · 音频</source>
        <translation> · Audio</translation>
    </message>
    <message>
        <source>上次运行在此任务时中断</source>
        <translation>The last run was interrupted at this task</translation>
    </message>
</context>
<context>
    <name>MediaProbe</name>
    <message>
        <source>无法解析 ffprobe 的输出：</source>
        <translation>Cannot parse ffprobe&apos;s output: </translation>
    </message>
    <message>
        <source>“%1”应为对象。</source>
        <translation>&quot;%1&quot; should be an object.</translation>
    </message>
    <message>
        <source>“%1”应为数组。</source>
        <translation>&quot;%1&quot; should be an array.</translation>
    </message>
    <message>
        <source>%1 以退出码 %2 结束，没有给出错误信息；请确认它是可用的 ffprobe。</source>
        <translation>%1 exited with code %2 and gave no error message; make sure it is a working ffprobe.</translation>
    </message>
    <message>
        <source>无法读取媒体：</source>
        <translation>Cannot read media: </translation>
    </message>
    <message>
        <source>%1（位置 %2）</source>
        <translation>%1 (position %2)</translation>
    </message>
    <message>
        <source>缺少“streams”。</source>
        <translation>&quot;streams&quot; is missing.</translation>
    </message>
    <message>
        <source>没有可用的视频或音频轨道。</source>
        <translation>No usable video or audio track.</translation>
    </message>
    <message>
        <source>无法确定素材时长，不支持直播流或无时长输入。</source>
        <translation>Cannot determine the duration; live streams and inputs without a duration are not supported.</translation>
    </message>
</context>
<context>
    <name>OutputBarView</name>
    <message>
        <source>媒体尚未探测</source>
        <translation>Media not probed yet</translation>
    </message>
    <message>
        <source>请选择任务</source>
        <translation>Select a task</translation>
    </message>
    <message>
        <source>开始编码</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>OutputShape</name>
    <message>
        <source>视频画面尺寸无效。</source>
        <translation>Invalid video frame size.</translation>
    </message>
</context>
<context>
    <name>PanelActions</name>
    <message>
        <source>质量模式偏好保存失败：</source>
        <translation>Could not save the quality mode preference: </translation>
    </message>
    <message>
        <source>节省比例偏好保存失败：</source>
        <translation>Could not save the minimum saving preference: </translation>
    </message>
</context>
<context>
    <name>PanelChoices</name>
    <message>
        <source>固定码率</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>原帧率</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>直拷</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>自定</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>顺时针90°</source>
        <translation>90° clockwise</translation>
    </message>
    <message>
        <source>逆时针90°</source>
        <translation>90° counter-clockwise</translation>
    </message>
    <message>
        <source>旋转180度</source>
        <translation>Rotate 180°</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>目标画质</source>
        <translation>Target quality</translation>
    </message>
</context>
<context>
    <name>PathTemplates</name>
    <message>
        <source>{多个路径}仅用于界面显示，请填写实际路径模板。</source>
        <translation>{Multiple paths} is only shown in the interface; enter an actual path template.</translation>
    </message>
    <message>
        <source>未知变量：</source>
        <translation>Unknown variable: </translation>
    </message>
    <message>
        <source>变量未设置：</source>
        <translation>Variable not set: </translation>
    </message>
    <message>
        <source>不支持嵌套或未闭合变量。</source>
        <translation>Nested or unclosed variables are not supported.</translation>
    </message>
    <message>
        <source>输出路径必须是绝对路径。</source>
        <translation>The output path must be absolute.</translation>
    </message>
    <message>
        <source>后缀应为</source>
        <translation>The extension should be </translation>
    </message>
    <message>
        <source>，请使用{f}。</source>
        <translation>; use {f}.</translation>
    </message>
    <message>
        <source>路径中的名称超过%1字节，请缩短模板或源文件名：</source>
        <translation>A name in the path is longer than %1 bytes; shorten the template or the source file name: </translation>
    </message>
    <message>
        <source>路径包含非法目录或文件名：</source>
        <translation>The path contains an invalid folder or file name: </translation>
    </message>
    <message>
        <source>输出路径超过240字符，请缩短模板。</source>
        <translation>The output path is longer than 240 characters; shorten the template.</translation>
    </message>
    <message>
        <source>输出路径超过%1字节，请缩短模板。</source>
        <translation>The output path is longer than %1 bytes; shorten the template.</translation>
    </message>
    <message>
        <source>无法解析路径链接。</source>
        <translation>Cannot resolve a link in the path.</translation>
    </message>
    <message>
        <source>输出路径指向源文件，禁止覆盖：</source>
        <translation>The output path points at the source file; overwriting it is not allowed: </translation>
    </message>
    <message>
        <source>目标文件有硬链接，为保护素材禁止覆盖。</source>
        <translation>The target file has hard links; overwriting it is not allowed, to protect the footage.</translation>
    </message>
</context>
<context>
    <name>PresetSaveRules</name>
    <message>
        <source>完整路径：</source>
        <translation>Full path: </translation>
    </message>
    <message>
        <source>未包含导出路径</source>
        <translation>Export path not included</translation>
    </message>
    <message>
        <source>媒体尚未探测</source>
        <translation>Media not probed yet</translation>
    </message>
    <message>
        <source>预设名称长度必须为 1～80 个字符。</source>
        <translation>A preset name must be 1–80 characters long.</translation>
    </message>
    <message>
        <source>（自定义）</source>
        <translation>(custom)</translation>
    </message>
    <message>
        <source>该名称由软件内置预设使用，请换一个名称。</source>
        <translation>A built-in preset uses this name; please choose another.</translation>
    </message>
    <message>
        <source>请至少选择一项预设范围。</source>
        <translation>Select at least one preset scope.</translation>
    </message>
    <message>
        <source>导出路径不能为空。</source>
        <translation>The export path cannot be empty.</translation>
    </message>
    <message>
        <source>已保存预设：</source>
        <translation>Preset saved: </translation>
    </message>
</context>
<context>
    <name>PresetsCommand</name>
    <message>
        <source>已保存预设：</source>
        <translation>Preset saved: </translation>
    </message>
    <message>
        <source>参数选项需与 --save-preset 一起使用。</source>
        <translation>Parameter options need --save-preset.</translation>
    </message>
    <message>
        <source>没有用户预设。</source>
        <translation>No user presets.</translation>
    </message>
</context>
<context>
    <name>ProbeCommand</name>
    <message>
        <source>请给出要探测的文件。</source>
        <translation>Please give the files to probe.</translation>
    </message>
    <message>
        <source>文件不存在或已经被移动：
</source>
        <translation>The file does not exist or has been moved:
</translation>
    </message>
    <message>
        <source>
探测失败：</source>
        <translation>
Probe failed: </translation>
    </message>
    <message>
        <source>读取媒体超时。</source>
        <translation>Reading the media timed out.</translation>
    </message>
</context>
<context>
    <name>ProcessPosix</name>
    <message>
        <source>无法启动外部程序：%1（%2）</source>
        <translation>Cannot start external program: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ProcessRunner</name>
    <message>
        <source>设置中的%1不存在：%2</source>
        <translation>The %1 set in Settings does not exist: %2</translation>
    </message>
    <message>
        <source>随附的%1不存在：%2。请完整解压程序及tool目录，或在设置中指定路径。</source>
        <translation>The bundled %1 does not exist: %2. Unpack the whole program including the tool folder, or set the path in Settings.</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>将为选中的 </source>
        <translation>Replace original will be turned on for the </translation>
    </message>
    <message>
        <source> 个任务开启替换。编码并验证通过后，输出会使用与原文件完全相同的文件名和扩展名，并永久删除原文件，不进入回收站。</source>
        <translation> selected task(s). Once encoded and verified, the output takes exactly the original&apos;s file name and extension, and the original is deleted permanently, not moved to the trash.</translation>
    </message>
    <message>
        <source>未导出的轨道、相机元数据等可能丢失。视频任务默认同时开启画面检查。此提醒在本次运行确认后不再弹出，请确认已有必要备份。</source>
        <translation>Tracks not exported, camera metadata and the like may be lost. Video tasks also get Frame check by default. Once confirmed, this reminder won&apos;t appear again until the program restarts. Make sure you have the backups you need.</translation>
    </message>
    <message>
        <source>输出路径不在原文件所在文件夹：原文件会从原位置删除，压缩结果写入：</source>
        <translation>The output path is not in the original&apos;s folder: the original is removed from its place and the result is written to:</translation>
    </message>
    <message>
        <source>确认替换原文件</source>
        <translation>Confirm replacement</translation>
    </message>
    <message>
        <source>永久删除原文件？</source>
        <translation>Delete originals permanently?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>试压完成</source>
        <translation>Trial done</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>无法连接系统总线：%1</source>
        <translation>Cannot connect to the system bus: %1</translation>
    </message>
</context>
<context>
    <name>QualityTarget</name>
    <message>
        <source>寻找CRF时样本编码失败：</source>
        <translation>Encoding a sample failed while finding the CRF: </translation>
    </message>
    <message>
        <source>无法测量样本画质：</source>
        <translation>Could not measure the quality of a sample: </translation>
    </message>
    <message>
        <source>目标画质需要有时长的视频画面。</source>
        <translation>Target quality needs video with a known duration.</translation>
    </message>
    <message>
        <source>无法创建样本文件夹：%1</source>
        <translation>Could not create the sample folder: %1</translation>
    </message>
    <message>
        <source>目标 SSIM %1 → CRF %2（样本 %3）</source>
        <translation>Target SSIM %1 → CRF %2 (samples %3)</translation>
    </message>
    <message>
        <source>，预计 %1</source>
        <translation>, predicted %1</translation>
    </message>
    <message>
        <source>；最低CRF仍未达到目标</source>
        <translation>; even the lowest CRF misses the target</translation>
    </message>
    <message>
        <source>寻找CRF时无法读取源文件的样本：</source>
        <translation>Could not read a sample of the source while searching for the CRF: </translation>
    </message>
</context>
<context>
    <name>QueueFile</name>
    <message>
        <source>成员“%1”应为数字</source>
        <translation>member “%1” should be a number</translation>
    </message>
    <message>
        <source>成员“%1”超出范围</source>
        <translation>member “%1” is out of range</translation>
    </message>
    <message>
        <source>成员“%1”应为数组</source>
        <translation>member “%1” should be an array</translation>
    </message>
    <message>
        <source>任务列表无法解析：</source>
        <translation>The task list cannot be read: </translation>
    </message>
    <message>
        <source>格式版本不受支持</source>
        <translation>unsupported format version</translation>
    </message>
    <message>
        <source>缺少任务或参数</source>
        <translation>tasks or options missing</translation>
    </message>
    <message>
        <source>任务缺少源文件路径</source>
        <translation>a task has no source path</translation>
    </message>
    <message>
        <source>压缩数据无效</source>
        <translation>invalid compressed data</translation>
    </message>
    <message>
        <source>任务列表文件已损坏，已从上一次备份恢复。损坏的文件已另存为：</source>
        <translation>The task list file was damaged and has been restored from its last backup. The damaged file was saved as: </translation>
    </message>
    <message>
        <source>任务列表文件已损坏且没有可用的备份，任务列表从空开始。损坏的文件已另存为：</source>
        <translation>The task list file was damaged and has no usable backup, so the task list starts empty. The damaged file was saved as: </translation>
    </message>
    <message>
        <source>无法读取任务列表文件：%1（%2），任务列表从空开始。</source>
        <translation>Cannot read the task list file: %1 (%2). The task list starts empty.</translation>
    </message>
</context>
<context>
    <name>QueuePersistence</name>
    <message>
        <source>文件不存在或已经被移动：
</source>
        <translation>The file does not exist or has been moved:
</translation>
    </message>
    <message>
        <source>任务列表无法保存：</source>
        <translation>The task list cannot be saved: </translation>
    </message>
</context>
<context>
    <name>QueueRunner</name>
    <message>
        <source>正在估算剩余时间</source>
        <translation>Estimating time left</translation>
    </message>
    <message>
        <source>预计剩余 </source>
        <translation>Time left </translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>已暂停 · </source>
        <translation>Paused · </translation>
    </message>
    <message>
        <source>继续处理</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>正在停止整个队列…</source>
        <translation>Stopping the whole queue…</translation>
    </message>
    <message>
        <source>正在停止，请稍候…</source>
        <translation>Stopping, please wait…</translation>
    </message>
    <message>
        <source>处理结束：成功 %1，失败 %2，待检查 %3，已替换 %4。</source>
        <translation>Finished: %1 succeeded, %2 failed, %3 to review, %4 replaced.</translation>
    </message>
    <message>
        <source>正在准备试压…</source>
        <translation>Preparing the trial…</translation>
    </message>
    <message>
        <source>正在准备编码…</source>
        <translation>Preparing to encode…</translation>
    </message>
    <message>
        <source>正在准备当前文件…</source>
        <translation>Preparing the current file…</translation>
    </message>
    <message>
        <source>已停止整个队列，未完成的任务保留在列表</source>
        <translation>Stopped the whole queue; unfinished tasks stay in the list</translation>
    </message>
    <message>
        <source>试压失败</source>
        <translation>Trial failed</translation>
    </message>
    <message>
        <source>100%  试压完成</source>
        <translation>100%  Trial done</translation>
    </message>
    <message>
        <source>100%  当前文件处理完成</source>
        <translation>100%  Current file done</translation>
    </message>
    <message>
        <source>试压完成：</source>
        <translation>Trial done: </translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>处理结束：成功 %1，失败 %2，待检查 %3，已替换 %4，已跳过 %5。</source>
        <translation>Finished: %1 succeeded, %2 failed, %3 to check, %4 replaced, %5 skipped.</translation>
    </message>
</context>
<context>
    <name>RecoverCommand</name>
    <message>
        <source>已删除残留的临时输出：</source>
        <translation>Deleted leftover temporary output: </translation>
    </message>
    <message>
        <source>已结案：</source>
        <translation>Closed: </translation>
    </message>
    <message>
        <source>无法写入替换记录：</source>
        <translation>Cannot write the replacement record: </translation>
    </message>
    <message>
        <source>未恢复：只有在记录停在准备或已备份阶段、备份存在且原位置没有文件时才能恢复。</source>
        <translation>Not restored: a replacement can only be restored when its record stopped at the prepared or backed-up stage, the backup exists and nothing is at the original location.</translation>
    </message>
    <message>
        <source>已恢复：</source>
        <translation>Restored: </translation>
    </message>
    <message>
        <source>恢复失败：无法把备份改回原文件名。</source>
        <translation>Restore failed: cannot rename the backup back to the original file name.</translation>
    </message>
    <message>
        <source>  状态：</source>
        <translation>  State: </translation>
    </message>
    <message>
        <source>  原文件：</source>
        <translation>  Original: </translation>
    </message>
    <message>
        <source>  输出：</source>
        <translation>  Output: </translation>
    </message>
    <message>
        <source>没有未完成的替换。</source>
        <translation>No unfinished replacements.</translation>
    </message>
</context>
<context>
    <name>ReplacementArming</name>
    <message>
        <source>特殊封装格式提醒</source>
        <translation>Unusual container</translation>
    </message>
    <message>
        <source>以下扩展名不是常用的视频输出封装：</source>
        <translation>These extensions are not common video output containers: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>

替换时会保持原文件名和扩展名，但视频、音频编码仍严格使用当前任务设置。若该封装不支持当前编码，FFmpeg会停止任务，原文件不会被删除。</source>
        <translation>

Replacing keeps the original file name and extension, but the video and audio codecs still follow the task&apos;s settings exactly. If the container doesn&apos;t support them, FFmpeg stops the task and the original is not deleted.</translation>
    </message>
</context>
<context>
    <name>ReplacementJournal</name>
    <message>
        <source>替换记录为空：替换尚未开始，没有移动任何文件</source>
        <translation>The replacement record is empty: the replacement had not started and no file was moved</translation>
    </message>
    <message>
        <source>原文件在备份：</source>
        <translation>The original is in the backup: </translation>
    </message>
    <message>
        <source>原位置和备份都没有文件</source>
        <translation>Neither the original location nor the backup has a file</translation>
    </message>
    <message>
        <source>原文件仍在原位置：</source>
        <translation>The original is still in place: </translation>
    </message>
    <message>
        <source>原位置现有文件（可能已是输出）：</source>
        <translation>A file is at the original location (possibly the output): </translation>
    </message>
    <message>
        <source>原文件已移至：</source>
        <translation>Original moved to: </translation>
    </message>
</context>
<context>
    <name>ReplacementOps</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>无法写入磁盘：%1</source>
        <translation>Cannot write to disk: %1</translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation>Cannot open: %1</translation>
    </message>
    <message>
        <source>无法移动文件：%1 → %2</source>
        <translation>Cannot move file: %1 → %2</translation>
    </message>
    <message>
        <source>无法删除文件：%1</source>
        <translation>Cannot delete file: %1</translation>
    </message>
    <message>
        <source>无法创建替换记录：%1</source>
        <translation>Cannot create the replacement record: %1</translation>
    </message>
    <message>
        <source>无法打开替换记录：%1</source>
        <translation>Cannot open the replacement record: %1</translation>
    </message>
    <message>
        <source>无法读取替换记录：%1</source>
        <translation>Cannot read the replacement record: %1</translation>
    </message>
    <message>
        <source>无法写入替换记录：%1</source>
        <translation>Cannot write the replacement record: %1</translation>
    </message>
</context>
<context>
    <name>RunCommand</name>
    <message>
        <source>已暂停；输入 fg 继续。</source>
        <translation>Paused; type fg to resume.</translation>
    </message>
    <message>
        <source>请输入有效时间：0 ≤ 开始 &lt; 结束 ≤ 媒体时长。</source>
        <translation>Enter a valid time: 0 ≤ start &lt; end ≤ media duration.</translation>
    </message>
    <message>
        <source>没有可处理的任务。</source>
        <translation>No tasks to process.</translation>
    </message>
    <message>
        <source>请给出要压缩的文件或文件夹。</source>
        <translation>Please give the files or folders to compress.</translation>
    </message>
    <message>
        <source>--trial 只能用于一个文件。</source>
        <translation>--trial works with one file only.</translation>
    </message>
</context>
<context>
    <name>RunControl</name>
    <message>
        <source>无法%1编码（0x%2）。</source>
        <translation>Cannot %1 encoding (0x%2).</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>resume</translation>
    </message>
</context>
<context>
    <name>RunReporter</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>文件夹 </source>
        <translation>Folder </translation>
    </message>
    <message>
        <source>重复给出，只处理一次：</source>
        <translation>Given more than once, processed once: </translation>
    </message>
    <message>
        <source>（与 </source>
        <translation> (same file as </translation>
    </message>
    <message>
        <source> 是同一文件）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>已跳过：</source>
        <translation>Skipped: </translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>已删除残留的临时输出：</source>
        <translation>Deleted leftover temporary output: </translation>
    </message>
    <message>
        <source>开始：</source>
        <translation>Started: </translation>
    </message>
    <message>
        <source>已停止，尚未开始处理。</source>
        <translation>Stopped before processing started.</translation>
    </message>
    <message>
        <source>  状态：</source>
        <translation>  State: </translation>
    </message>
    <message>
        <source>  说明：</source>
        <translation>  Details: </translation>
    </message>
    <message>
        <source>  输出：</source>
        <translation>  Output: </translation>
    </message>
</context>
<context>
    <name>RunSkips</name>
    <message>
        <source>已由 TukPress 压缩并替换过原文件，再次压缩只会降低画质</source>
        <translation>TukPress has already compressed this file in place; compressing it again only lowers the quality</translation>
    </message>
    <message>
        <source>是本批文件 %1 的输出</source>
        <translation>is the output of %1 in this batch</translation>
    </message>
    <message>
        <source>目标已存在：</source>
        <translation>Target already exists: </translation>
    </message>
</context>
<context>
    <name>RunTally</name>
    <message>
        <source>已停止整个队列：</source>
        <translation>Stopped the whole queue: </translation>
    </message>
    <message>
        <source>处理结束：</source>
        <translation>Finished: </translation>
    </message>
    <message>
        <source>成功 %1，失败 %2，待检查 %3，已替换 %4</source>
        <translation>%1 succeeded, %2 failed, %3 to review, %4 replaced</translation>
    </message>
    <message>
        <source>，已停止 %1</source>
        <translation>, %1 stopped</translation>
    </message>
    <message>
        <source>，探测失败 %1</source>
        <translation>, %1 probe failures</translation>
    </message>
    <message>
        <source>，已跳过 %1</source>
        <translation>, %1 skipped</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
</context>
<context>
    <name>SearchCommand</name>
    <message>
        <source>CRF %1：样本 SSIM %2，%3%4</source>
        <translation>CRF %1: sample SSIM %2, %3%4</translation>
    </message>
    <message>
        <source>，达到目标</source>
        <translation>, reaches the target</translation>
    </message>
    <message>
        <source>，未达到</source>
        <translation>, misses it</translation>
    </message>
    <message>
        <source>探测失败：</source>
        <translation>Probe failed: </translation>
    </message>
    <message>
        <source>search 需要 --target-ssim 给出目标画质。</source>
        <translation>search needs --target-ssim to give the target quality.</translation>
    </message>
    <message>
        <source>（源文件 %1，预计节省 %2%）</source>
        <translation> (source %1, predicted saving %2%)</translation>
    </message>
    <message>
        <source>样本 %1 段，用时 %2 秒</source>
        <translation>%1 samples, %2 s</translation>
    </message>
    <message>
        <source>search 需要且只能给出一个文件。</source>
        <translation>search takes exactly one file.</translation>
    </message>
    <message>
        <source>文件不存在：</source>
        <translation>File not found: </translation>
    </message>
</context>
<context>
    <name>SelectionView</name>
    <message>
        <source>多个</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <source>多个值 ▼</source>
        <translation>Multiple values ▼</translation>
    </message>
    <message>
        <source>多个值</source>
        <translation>Multiple values</translation>
    </message>
    <message>
        <source>请选择任务</source>
        <translation>Select a task</translation>
    </message>
    <message>
        <source>（多个预设）</source>
        <translation> (multiple presets)</translation>
    </message>
    <message>
        <source>选择 LUT 文件</source>
        <translation>Choose LUT file</translation>
    </message>
    <message>
        <source>选择 LUT</source>
        <translation>Choose LUT </translation>
    </message>
    <message>
        <source> 文件</source>
        <translation> file</translation>
    </message>
    <message>
        <source>
文件不存在，编码时将忽略</source>
        <translation>
The file does not exist and will be ignored when encoding</translation>
    </message>
    <message>
        <source>多个编码</source>
        <translation>Mixed</translation>
    </message>
</context>
<context>
    <name>SettingsStatus</name>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
</context>
<context>
    <name>SourceFiles</name>
    <message>
        <source>文件夹中没有媒体文件：</source>
        <translation>No media files in the folder: </translation>
    </message>
    <message>
        <source>%1 个非媒体文件（如 %2）</source>
        <translation>%1 non-media files (e.g. %2)</translation>
    </message>
    <message>
        <source>特殊文件</source>
        <translation>special files</translation>
    </message>
    <message>
        <source>%1 个 TukPress 临时文件或备份</source>
        <translation>%1 TukPress temporary files or backups</translation>
    </message>
    <message>
        <source>%1 个隐藏文件或文件夹</source>
        <translation>%1 hidden files or folders</translation>
    </message>
    <message>
        <source>%1 个子文件夹（加 --recursive 可包含）</source>
        <translation>%1 subfolders (add --recursive to include them)</translation>
    </message>
    <message>
        <source>%1 个指向文件夹外的链接</source>
        <translation>%1 links pointing outside the folder</translation>
    </message>
    <message>
        <source>%1：%2 个媒体文件</source>
        <translation>%1: %2 media files</translation>
    </message>
    <message>
        <source>；跳过 </source>
        <translation>; skipped </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>文件不存在：</source>
        <translation>File not found: </translation>
    </message>
</context>
<context>
    <name>SourceReplacement</name>
    <message>
        <source>替换原文件不支持链接路径或硬链接，请使用独立的真实源文件。</source>
        <translation>Replace original does not work with linked paths or hard links; use a standalone source file.</translation>
    </message>
    <message>
        <source>同一源文件在队列中出现多次，不能启用替换。</source>
        <translation>The same source file is queued more than once; Replace original cannot be turned on.</translation>
    </message>
    <message>
        <source>源文件在编码期间发生变化，拒绝替换。</source>
        <translation>The source file changed during encoding; not replaced.</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1</source>
        <translation>Cannot create folder: %1</translation>
    </message>
    <message>
        <source>源文件身份变化，已中止替换。</source>
        <translation>The source file&apos;s identity changed; replacement aborted.</translation>
    </message>
    <message>
        <source>替换未完成，原文件保存在 %1。恢复前请检查 %2，未删除备份。</source>
        <translation>Replacement unfinished; the original is kept at %1. Check %2 before restoring; the backup was not deleted.</translation>
    </message>
    <message>
        <source>输出已保存，但原文件未能删除；原文件保留于：</source>
        <translation>The output was saved, but the original could not be deleted; it remains at: </translation>
    </message>
    <message>
        <source>已替换原文件，但替换记录未能写完：</source>
        <translation>Original replaced, but the replacement record could not be completed: </translation>
    </message>
</context>
<context>
    <name>StartupOptions</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>StatsCommand</name>
    <message>
        <source>安装时间：</source>
        <translation>Installed: </translation>
    </message>
    <message>
        <source>打开次数：</source>
        <translation>Times opened: </translation>
    </message>
    <message>
        <source>编码文件：</source>
        <translation>Encoded: </translation>
    </message>
    <message>
        <source> 个</source>
        <translation> files</translation>
    </message>
    <message>
        <source>累计压缩节省：</source>
        <translation>Total space saved: </translation>
    </message>
</context>
<context>
    <name>TaskActions</name>
    <message>
        <source>不处理此任务</source>
        <translation>Skip this task</translation>
    </message>
    <message>
        <source>需处理此任务</source>
        <translation>Process this task</translation>
    </message>
</context>
<context>
    <name>TaskEditor</name>
    <message>
        <source>部分文件没有源音轨，无法直拷。</source>
        <translation>Some files have no source audio track to copy.</translation>
    </message>
    <message>
        <source>高档留档保留音频直拷，请先修改预设。</source>
        <translation>The high archive preset copies audio; change the preset first.</translation>
    </message>
</context>
<context>
    <name>TaskRow</name>
    <message>
        <source>⚠ 需调整参数</source>
        <translation>⚠ Adjust settings</translation>
    </message>
    <message>
        <source>图标</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>右方向键：播放输出文件，再按一次：打开输出文件所在目录，Enter或空格执行</source>
        <translation>Right arrow: play the output file; press again: open its folder. Enter or Space runs it</translation>
    </message>
</context>
<context>
    <name>TaskStatus</name>
    <message>
        <source>待探测</source>
        <translation>Not probed yet</translation>
    </message>
    <message>
        <source>探测失败</source>
        <translation>Probe failed</translation>
    </message>
    <message>
        <source>待处理</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>不处理</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>准备试压</source>
        <translation>Preparing trial</translation>
    </message>
    <message>
        <source>准备编码</source>
        <translation>Preparing to encode</translation>
    </message>
    <message>
        <source>试压 </source>
        <translation>Trial </translation>
    </message>
    <message>
        <source> · 待检查</source>
        <translation> · Review</translation>
    </message>
    <message>
        <source> · 文件变大不替换</source>
        <translation> · Larger, not replaced</translation>
    </message>
    <message>
        <source>× 编码失败</source>
        <translation>× Encoding failed</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>预计仅节省 %1%，已跳过</source>
        <translation>Predicted saving only %1%, skipped</translation>
    </message>
</context>
<context>
    <name>TemplateCheck</name>
    <message>
        <source>--template 的值无效：%1。%2</source>
        <translation>Invalid value for --template: %1. %2</translation>
    </message>
</context>
<context>
    <name>TemporaryOutput</name>
    <message>
        <source>无法写入输出文件夹：</source>
        <translation>Cannot write to the output folder: </translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
</context>
<context>
    <name>TerminalPrompts</name>
    <message>
        <source>【</source>
        <translation>[</translation>
    </message>
    <message>
        <source>】</source>
        <translation>]</translation>
    </message>
    <message>
        <source>输入 yes 并回车以</source>
        <translation>Type yes and press Enter (</translation>
    </message>
    <message>
        <source>，其他输入取消：</source>
        <translation>); anything else cancels: </translation>
    </message>
    <message>
        <source>【试压完成】</source>
        <translation>[Trial done]</translation>
    </message>
</context>
<context>
    <name>ThenOption</name>
    <message>
        <source>--then 的值无效：%1（可用 quit、suspend、poweroff）。</source>
        <translation>Invalid value for --then: %1 (choose quit, suspend or poweroff).</translation>
    </message>
    <message>
        <source>队列已结束，正在让系统休眠。</source>
        <translation>The queue has ended; suspending the system.</translation>
    </message>
    <message>
        <source>队列已结束，正在关机。</source>
        <translation>The queue has ended; shutting down.</translation>
    </message>
    <message>
        <source>无法让系统休眠：</source>
        <translation>Cannot suspend the system: </translation>
    </message>
    <message>
        <source>无法关机：</source>
        <translation>Cannot shut down: </translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>无法移到回收站：%1</source>
        <translation>Cannot move to the Trash: %1</translation>
    </message>
</context>
<context>
    <name>TrialModel</name>
    <message>
        <source>媒体时长无效，无法试压。</source>
        <translation>Invalid media duration; cannot run a trial.</translation>
    </message>
    <message>
        <source>请输入有效时间：0 ≤ 开始 &lt; 结束 ≤ 媒体时长。</source>
        <translation>Enter a valid time: 0 ≤ start &lt; end ≤ media duration.</translation>
    </message>
    <message>
        <source>试压片段时长：</source>
        <translation>Trial segment length: </translation>
    </message>
    <message>
        <source>不足1秒</source>
        <translation>under 1 s</translation>
    </message>
    <message>
        <source>分</source>
        <translation> min </translation>
    </message>
    <message>
        <source>秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>按此片段估算全片约 </source>
        <translation>Estimated full output from this segment: about </translation>
    </message>
    <message>
        <source>（源文件 </source>
        <translation> (source </translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
</context>
<context>
    <name>TrialRange</name>
    <message>
        <source>开始时间必须早于结束时间，且选段不能超出媒体时长。</source>
        <translation>The start must come before the end, and the segment must lie within the media&apos;s duration.</translation>
    </message>
</context>
<context>
    <name>TrimSlider</name>
    <message>
        <source>试压范围</source>
        <translation>Trial segment</translation>
    </message>
    <message>
        <source>拖动两端选择试压范围；也可在下方输入精确时间。键盘上/下选择结束/开始端，左/右调整一秒。</source>
        <translation>Drag either end to choose the trial segment, or enter exact times below. Up/Down picks the end/start handle; Left/Right moves it by one second.</translation>
    </message>
</context>
<context>
    <name>UpdateNoticeView</name>
    <message>
        <source>版本: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>发现新版本！(</source>
        <translation>New version available! (</translation>
    </message>
    <message>
        <source>点击查看更新内容</source>
        <translation>Click to see what&apos;s new</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>发现新版本 </source>
        <translation>New version available: </translation>
    </message>
    <message>
        <source>当前版本：</source>
        <translation>Current version: </translation>
    </message>
    <message>
        <source>服务器未提供本次更新说明。</source>
        <translation>The server provided no release notes for this update.</translation>
    </message>
</context>
<context>
    <name>UsageStatistics</name>
    <message>
        <source>使用统计的计数已达上限，本次未写入任何更改。</source>
        <translation>The usage counters have reached their limit; no change was written this time.</translation>
    </message>
</context>
<context>
    <name>UsageStore</name>
    <message>
        <source>配置校验失败，已从上一次有效备份恢复。损坏文件已保留在配置目录，最近一次写入可能丢失。</source>
        <translation>The settings failed their check and were restored from the last good backup. The damaged file was kept in the settings folder; the most recent change may be lost.</translation>
    </message>
    <message>
        <source>配置无法解析：</source>
        <translation>Cannot parse the settings: </translation>
    </message>
    <message>
        <source>无法创建配置目录：</source>
        <translation>Cannot create the settings folder: </translation>
    </message>
    <message>
        <source>无法创建预设目录：</source>
        <translation>Cannot create the presets folder: </translation>
    </message>
    <message>
        <source>已将旧版设置和统计迁移到：</source>
        <translation>Moved the old version&apos;s settings and statistics to: </translation>
    </message>
    <message>
        <source>。旧数据库及日志保持不动；请勿同时继续使用旧版，以免两边统计分开累积。</source>
        <translation>. The old database and logs are left untouched; don&apos;t keep using the old version alongside, or the statistics will add up separately.</translation>
    </message>
    <message>
        <source>空配置</source>
        <translation>empty settings</translation>
    </message>
    <message>
        <source>配置头无效</source>
        <translation>invalid settings header</translation>
    </message>
    <message>
        <source>SHA-256校验失败</source>
        <translation>SHA-256 check failed</translation>
    </message>
    <message>
        <source>data 不是有效的 Base64 文本</source>
        <translation>data is not valid Base64 text</translation>
    </message>
    <message>
        <source>空配置内容</source>
        <translation>empty settings content</translation>
    </message>
    <message>
        <source>配置格式版本不受支持，请使用匹配的新版程序。原文件未改动。</source>
        <translation>This settings format version is not supported; please use a matching newer version of the program. The original file is unchanged.</translation>
    </message>
    <message>
        <source>配置内容无效或版本不受支持</source>
        <translation>Invalid settings content or unsupported version</translation>
    </message>
    <message>
        <source>配置损坏且没有可用备份，请恢复文件：</source>
        <translation>The settings are damaged and no backup is usable; please restore the file: </translation>
    </message>
</context>
<context>
    <name>UserPresetApply</name>
    <message>
        <source>已应用预设：</source>
        <translation>Preset applied: </translation>
    </message>
</context>
<context>
    <name>UserPresetFile</name>
    <message>
        <source>成员“</source>
        <translation>Member &quot;</translation>
    </message>
    <message>
        <source>”应为</source>
        <translation>&quot; should be </translation>
    </message>
    <message>
        <source>数字</source>
        <translation>a number</translation>
    </message>
    <message>
        <source>可表示的十进制数</source>
        <translation>a representable decimal number</translation>
    </message>
</context>
<context>
    <name>UserPresetStore</name>
    <message>
        <source>无法创建预设目录：</source>
        <translation>Cannot create the presets folder: </translation>
    </message>
    <message>
        <source>预设名称长度必须为1～80个字符。</source>
        <translation>A preset name must be 1–80 characters long.</translation>
    </message>
</context>
<context>
    <name>VideoFilters</name>
    <message>
        <source>LUT1文件不存在，已忽略</source>
        <translation>LUT 1 file does not exist; ignored</translation>
    </message>
    <message>
        <source>LUT2文件不存在，已忽略</source>
        <translation>LUT 2 file does not exist; ignored</translation>
    </message>
</context>
<context>
    <name>WindowView</name>
    <message>
        <source> 项</source>
        <translation> item(s)</translation>
    </message>
    <message>
        <source>开始编码</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>未知的命令：</source>
        <translation>Unknown command: </translation>
    </message>
    <message>
        <source>请在桌面会话中运行，或用 xvfb-run ./scripts/run 在虚拟显示上运行，或改用命令行程序 tukpress-cli。</source>
        <translation>Run it in a desktop session, or on a virtual display with xvfb-run ./scripts/run, or use the command-line program tukpress-cli instead.</translation>
    </message>
    <message>
        <source>tukpress: 无法连接图形显示 %1。%2</source>
        <translation>tukpress: cannot connect to display %1. %2</translation>
    </message>
    <message>
        <source>tukpress: 没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）。%1</source>
        <translation>tukpress: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set). %1</translation>
    </message>
</context>
<context>
    <name>tuk::DesktopNotifier</name>
    <message>
        <source>无法连接会话总线，不能发送桌面通知。</source>
        <translation>Cannot connect to the session bus; desktop notifications cannot be sent.</translation>
    </message>
    <message>
        <source>桌面通知没有发出：%1</source>
        <translation>The desktop notification was not sent: %1</translation>
    </message>
</context>
<context>
    <name>tuk::PowerSource</name>
    <message>
        <source>无法连接系统总线，不能得知是否使用电池：%1</source>
        <translation>Cannot connect to the system bus to learn whether the machine runs on battery: %1</translation>
    </message>
    <message>
        <source>无法读取电源状态：%1</source>
        <translation>Cannot read the power state: %1</translation>
    </message>
</context>
<context>
    <name>tuk::RunNotifier</name>
    <message>
        <source>处理结束</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>成功 %1，失败 %2，待检查 %3，已替换 %4。</source>
        <translation>%1 succeeded, %2 failed, %3 to review, %4 replaced.</translation>
    </message>
    <message>
        <source>节省空间 %1</source>
        <translation>Saved %1</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>成功 %1，失败 %2，待检查 %3，已替换 %4，%5 个因节省不足已跳过。</source>
        <translation>%1 succeeded, %2 failed, %3 to review, %4 replaced, %5 skipped for too small a saving.</translation>
    </message>
</context>
<context>
    <name>tuk::SleepGuard</name>
    <message>
        <source>%1；处理照常进行，但系统可能在此期间休眠。</source>
        <translation>%1; processing continues, but the system may go to sleep meanwhile.</translation>
    </message>
    <message numerus="yes">
        <source>正在压缩 %n 个文件</source>
        <translation>
            <numerusform>Compressing %n file</numerusform>
            <numerusform>Compressing %n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tuk::SleepInhibitor</name>
    <message>
        <source>无法连接系统总线，不能阻止系统休眠：%1</source>
        <translation>Cannot connect to the system bus; cannot keep the system awake: %1</translation>
    </message>
    <message>
        <source>系统的会话管理器没有阻止休眠：%1</source>
        <translation>The system&apos;s session manager did not block sleep: %1</translation>
    </message>
    <message>
        <source>桌面门户没有阻止休眠：%1</source>
        <translation>The desktop portal did not block sleep: %1</translation>
    </message>
</context>
<context>
    <name>tuk::ui::AboutDialog</name>
    <message>
        <source>关于 TukPress</source>
        <translation>About TukPress</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>版本 %1  ·  构建日期 %2</source>
        <translation>Version %1  ·  Built %2</translation>
    </message>
    <message>
        <source>设计、开发并维护 TukPress，让视频压缩省心又可靠。</source>
        <translation>Designs, develops and maintains TukPress, for video compression that is easy and reliable.</translation>
    </message>
    <message>
        <source>便携版以首次运行作为安装时间；按整数KB累计节省，不足1KB忽略。</source>
        <translation>The portable version counts its first run as the install time; savings add up in whole KB, anything under 1 KB is ignored.</translation>
    </message>
    <message>
        <source>使用数据统计</source>
        <translation>Usage statistics</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>安装时间</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>打开次数</source>
        <translation>Times opened</translation>
    </message>
    <message>
        <source>编码文件</source>
        <translation>Encoded</translation>
    </message>
    <message>
        <source>%1 个</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>累计压缩节省</source>
        <translation>Total space saved</translation>
    </message>
</context>
<context>
    <name>tuk::ui::ConfigErrorWindow</name>
    <message>
        <source>TukPress · 配置错误</source>
        <translation>TukPress · Settings error</translation>
    </message>
    <message>
        <source>无法加载配置文件，原数据未被重置。
</source>
        <translation>Cannot load the settings file; your data has not been reset.
</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>tuk::ui::DisclosureSection</name>
    <message>
        <source>点击标题空白区域可展开或收起</source>
        <translation>Click an empty part of the title to expand or collapse</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>展开</source>
        <translation>Expand</translation>
    </message>
</context>
<context>
    <name>tuk::ui::Footer</name>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>版本: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Debug模式</source>
        <translation>Debug mode</translation>
    </message>
</context>
<context>
    <name>tuk::ui::InfoPanes</name>
    <message>
        <source>源文件信息</source>
        <translation>Source file</translation>
    </message>
    <message>
        <source>未选择文件</source>
        <translation>No file selected</translation>
    </message>
    <message>
        <source>输出信息</source>
        <translation>Output</translation>
    </message>
</context>
<context>
    <name>tuk::ui::LutRow</name>
    <message>
        <source>加载Lut</source>
        <translation>Load LUT</translation>
    </message>
    <message>
        <source>设置 LUT</source>
        <translation>LUT </translation>
    </message>
    <message>
        <source> 强度</source>
        <translation> strength</translation>
    </message>
    <message>
        <source> 强度，范围0～200%</source>
        <translation> strength, 0–200%</translation>
    </message>
    <message>
        <source>选择 LUT 文件</source>
        <translation>Choose LUT file</translation>
    </message>
    <message>
        <source>选择 LUT</source>
        <translation>Choose LUT </translation>
    </message>
    <message>
        <source> 文件</source>
        <translation> file</translation>
    </message>
    <message>
        <source>LUT强度</source>
        <translation>LUT strength</translation>
    </message>
    <message>
        <source> 强度百分比</source>
        <translation> strength percentage</translation>
    </message>
    <message>
        <source>输入0～200的整数，按Enter或移开焦点应用。</source>
        <translation>Enter a whole number from 0 to 200; press Enter or leave the field to apply.</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source> 强度滑块</source>
        <translation> strength slider</translation>
    </message>
</context>
<context>
    <name>tuk::ui::MainWindow</name>
    <message>
        <source>Tuk快转码</source>
        <translation>TukPress</translation>
    </message>
    <message>
        <source>无法播放输出文件</source>
        <translation>Cannot play the output file</translation>
    </message>
    <message>
        <source>无法打开输出目录</source>
        <translation>Cannot open the output folder</translation>
    </message>
    <message>
        <source>选择输出目录</source>
        <translation>Choose output folder</translation>
    </message>
    <message>
        <source>操作未完成</source>
        <translation>Not completed</translation>
    </message>
    <message>
        <source>无法打开链接：</source>
        <translation>Cannot open link: </translation>
    </message>
    <message>
        <source>添加视频或音频</source>
        <translation>Add video or audio</translation>
    </message>
    <message>
        <source>媒体文件</source>
        <translation>Media files</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>任务信息</source>
        <translation>Task details</translation>
    </message>
    <message>
        <source>当前任务尚无日志。</source>
        <translation>This task has no log yet.</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>无法打开原文件</source>
        <translation>Cannot open the original</translation>
    </message>
    <message>
        <source>这个任务已经替换原文件，原文件不再存在。</source>
        <translation>This task has replaced its original; the original no longer exists.</translation>
    </message>
    <message>
        <source>试压一段…</source>
        <translation>Trial segment…</translation>
    </message>
    <message>
        <source>需处理此任务</source>
        <translation>Process this task</translation>
    </message>
    <message>
        <source>不处理此任务</source>
        <translation>Skip this task</translation>
    </message>
    <message>
        <source>复制任务</source>
        <translation>Duplicate task</translation>
    </message>
    <message>
        <source>打开所在目录</source>
        <translation>Open containing folder</translation>
    </message>
    <message>
        <source>无法打开所在目录</source>
        <translation>Cannot open the containing folder</translation>
    </message>
    <message>
        <source>删除任务</source>
        <translation>Remove task</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>无法播放试压文件</source>
        <translation>Cannot play the trial file</translation>
    </message>
    <message>
        <source>配置文件</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>任务正在运行，停止编码并退出？</source>
        <translation>Tasks are running. Stop encoding and quit?</translation>
    </message>
    <message>
        <source>队列结束后：</source>
        <translation>After the queue: </translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add folder…</translation>
    </message>
    <message>
        <source>队列结束后</source>
        <translation>After the queue</translation>
    </message>
    <message>
        <source>任务列表</source>
        <translation>Task list</translation>
    </message>
</context>
<context>
    <name>tuk::ui::OutputPathField</name>
    <message>
        <source>输出路径</source>
        <translation>Output path</translation>
    </message>
    <message>
        <source>选择输出路径模板</source>
        <translation>Choose output path template</translation>
    </message>
</context>
<context>
    <name>tuk::ui::OutputPathRow</name>
    <message>
        <source>输出路径</source>
        <translation>Output path</translation>
    </message>
    <message>
        <source>选择输出目录</source>
        <translation>Choose output folder</translation>
    </message>
    <message>
        <source>选择输出路径</source>
        <translation>Choose output path</translation>
    </message>
</context>
<context>
    <name>tuk::ui::ParametersCard</name>
    <message>
        <source>（多个文件）</source>
        <translation> (multiple files)</translation>
    </message>
    <message>
        <source>多选时高亮各任务参数的并集；点击某项只统一该参数。</source>
        <translation>With several tasks selected, every task&apos;s values are highlighted; clicking one sets only that parameter for all.</translation>
    </message>
    <message>
        <source>导出参数</source>
        <translation>Export settings</translation>
    </message>
    <message>
        <source>保存预设</source>
        <translation>Save preset</translation>
    </message>
    <message>
        <source>将当前参数保存为用户预设</source>
        <translation>Save the current settings as a user preset</translation>
    </message>
</context>
<context>
    <name>tuk::ui::ParametersPanel</name>
    <message>
        <source>压缩预设</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>请选择任务</source>
        <translation>Select a task</translation>
    </message>
    <message>
        <source>（自定义）</source>
        <translation>(custom)</translation>
    </message>
    <message>
        <source>h265/h264优先GPU，不支持时自动使用CPU；x264使用CPU。高档留档保持10bit422，自动使用CPU。</source>
        <translation>h265/h264 prefer the GPU and fall back to the CPU when unsupported; x264 uses the CPU. The high archive keeps 10-bit 4:2:2 and uses the CPU.</translation>
    </message>
    <message>
        <source>CPU使用CRF，GPU使用对应硬件质量控制，数值不等价。目标码率单位Mbps。</source>
        <translation>The CPU uses CRF; GPUs use their own quality control, so values are not equivalent. Target bitrate in Mbps.</translation>
    </message>
    <message>
        <source>编码</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>质量 / 码率</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>比例 / 高度</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>导出视频</source>
        <translation>Export video</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>编码：x265适合原片留档，h264最通用，x264文件最小
质量：码率越大，质量越高文件大；CRF越大，文件越小质量差
比例：保持比例不变的情况下，设置输出的视频高度
帧率：保持原帧率，或转换为指定的恒定帧率。</source>
        <translation>Codec: x265 suits archiving originals, h264 plays everywhere, x264 makes the smallest files
Quality: a higher bitrate means better quality and larger files; a higher CRF means smaller files and lower quality
Scale: sets the output video height, keeping the aspect ratio
Frame rate: keep the source frame rate, or convert to a fixed frame rate.</translation>
    </message>
    <message>
        <source>自定</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>CRF 值</source>
        <translation>CRF value</translation>
    </message>
    <message>
        <source>目标码率</source>
        <translation>Target bitrate</translation>
    </message>
    <message>
        <source>CRF 25 / 27 / 30，或自定义。</source>
        <translation>CRF 25 / 27 / 30, or a custom value.</translation>
    </message>
    <message>
        <source>固定码率单位：Mbps。</source>
        <translation>Constant bitrate in Mbps.</translation>
    </message>
    <message>
        <source>自定帧率</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>音频质量</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>导出音频</source>
        <translation>Export audio</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>直拷：保留原片音轨，不做压缩
AAC：音质更好，但压缩稍慢
MP3：音质更差，但压缩极快
AAC和MP3都是通用音频编码，不影响播放</source>
        <translation>Copy: keeps the source audio track, no compression
AAC: better sound, slightly slower to compress
MP3: lower sound quality, very fast to compress
AAC and MP3 both play everywhere</translation>
    </message>
    <message>
        <source>音频 </source>
        <translation>Audio </translation>
    </message>
    <message>
        <source>多个编码</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <source>自定音频编码</source>
        <translation>Custom audio codec</translation>
    </message>
    <message>
        <source>选择自定音频使用AAC或MP3编码。</source>
        <translation>Choose AAC or MP3 for custom audio.</translation>
    </message>
    <message>
        <source>自定音频码率</source>
        <translation>Custom audio bitrate</translation>
    </message>
    <message>
        <source>HDR 转 SDR</source>
        <translation>HDR to SDR</translation>
    </message>
    <message>
        <source>将 PQ / HLG HDR 转为 BT.709 SDR；普通 SDR 素材保持原样。映射在 LUT 之前执行。</source>
        <translation>Converts PQ / HLG HDR to BT.709 SDR; SDR footage stays as is. Mapping runs before the LUTs.</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>色彩</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>取消勾选后，旋转、LUT和HDR转SDR均不会应用到编码。</source>
        <translation>When unchecked, rotation, LUTs and HDR to SDR are not applied.</translation>
    </message>
    <message>
        <source>选择 LUT</source>
        <translation>Choose LUT </translation>
    </message>
    <message>
        <source> 文件</source>
        <translation> file</translation>
    </message>
    <message>
        <source>LUT 文件</source>
        <translation>LUT files</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>已设置 LUT</source>
        <translation>Set LUT </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>目标 SSIM</source>
        <translation>Target SSIM</translation>
    </message>
    <message>
        <source>每个文件先在几段样本上寻找仍达到此 SSIM 的最大 CRF，再压缩全片；使用CPU编码。</source>
        <translation>For each file, first find on a few samples the highest CRF that still reaches this SSIM, then compress the whole file. Uses CPU encoding.</translation>
    </message>
    <message>
        <source>节省不足时跳过</source>
        <translation>Skip if saving is below</translation>
    </message>
    <message>
        <source>寻找CRF后预计节省不到此比例的文件不压缩，保持原样。</source>
        <translation>After the CRF search, files expected to shrink by less than this share are left as they are.</translation>
    </message>
    <message>
        <source>最低节省比例</source>
        <translation>Minimum saving</translation>
    </message>
</context>
<context>
    <name>tuk::ui::RunArea</name>
    <message>
        <source>队列为空</source>
        <translation>Queue is empty</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>开始编码</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>按顺序处理全部未完成任务。</source>
        <translation>Process every unfinished task in order.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>编码进度</source>
        <translation>Encoding progress</translation>
    </message>
    <message>
        <source>队列结束后</source>
        <translation>After the queue</translation>
    </message>
</context>
<context>
    <name>tuk::ui::SafetySwitches</name>
    <message>
        <source>覆盖同名文件</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>允许覆盖已有输出；未勾选自动加(1)、(2)。不能覆盖其他任务的源文件。</source>
        <translation>Allows overwriting existing outputs; when off, (1), (2) are added. Never overwrites another task&apos;s source.</translation>
    </message>
    <message>
        <source>替换原文件</source>
        <translation>Replace original</translation>
    </message>
    <message>
        <source>危险操作：输出保持原文件名和扩展名；验证通过后永久删除原文件。本次运行首次开启时需要确认。</source>
        <translation>Dangerous: the output keeps the original&apos;s name and extension; the original is deleted permanently once verified. Needs confirmation the first time in each run.</translation>
    </message>
    <message>
        <source>画面检查</source>
        <translation>Frame check</translation>
    </message>
    <message>
        <source>逐秒检查输出画面与原文件是否达到90%相似。通过后才会替换；若编码异常或画面破损，原文件会保留。</source>
        <translation>Checks every second that the output looks at least 90% like the original. Replaces only when it passes; if encoding goes wrong or frames are damaged, the original is kept.</translation>
    </message>
    <message>
        <source>覆盖同名文件：同名目标允许覆盖，否则自动加序号。替换原文件：验证成功后永久删除原文件。画面检查：逐秒比较新旧画面，达到90%相似才允许替换，防止异常编码文件导致原文件丢失。</source>
        <translation>Overwrite: a target with the same name may be overwritten; otherwise a number is added. Replace original: the original is deleted permanently after a successful check. Frame check: compares old and new frames every second and allows replacing only at 90% similarity, so a broken encode never costs you the original.</translation>
    </message>
</context>
<context>
    <name>tuk::ui::SavePresetDialog</name>
    <message>
        <source>保存压缩预设</source>
        <translation>Save compression preset</translation>
    </message>
    <message>
        <source>预设名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>导出视频参数</source>
        <translation>Export video settings</translation>
    </message>
    <message>
        <source>导出音频参数</source>
        <translation>Export audio settings</translation>
    </message>
    <message>
        <source>其他配置</source>
        <translation>More settings</translation>
    </message>
    <message>
        <source>导出路径</source>
        <translation>Export path</translation>
    </message>
    <message>
        <source>覆盖同名文件</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>替换原文件</source>
        <translation>Replace original</translation>
    </message>
    <message>
        <source>画面检查</source>
        <translation>Frame check</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存预设</source>
        <translation>Save preset</translation>
    </message>
</context>
<context>
    <name>tuk::ui::SettingsDialog</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>留空使用随附 tool/%1</source>
        <translation>Leave empty to use the bundled tool/%1</translation>
    </message>
    <message>
        <source>默认路径1</source>
        <translation>Default 1</translation>
    </message>
    <message>
        <source>用户文档/视频</source>
        <translation>Documents/Videos</translation>
    </message>
    <message>
        <source>默认路径2</source>
        <translation>Default 2</translation>
    </message>
    <message>
        <source>完整路径或普通字符</source>
        <translation>Full path or plain text</translation>
    </message>
    <message>
        <source>LUT1 文件路径，可留空</source>
        <translation>LUT 1 file path (optional)</translation>
    </message>
    <message>
        <source>LUT2 文件路径，可留空</source>
        <translation>LUT 2 file path (optional)</translation>
    </message>
    <message>
        <source>FFmpeg 工具</source>
        <translation>FFmpeg tools</translation>
    </message>
    <message>
        <source>默认只使用程序旁tool目录，不查找C盘或PATH。仍可手动指定其他工具路径。</source>
        <translation>By default only the tool folder next to the program is used; drive C: and PATH are not searched. You can still set other tool paths here.</translation>
    </message>
    <message>
        <source>输出路径变量</source>
        <translation>Output path variables</translation>
    </message>
    <message>
        <source>默认路径用于常用输出位置；自定义变量可填路径或文件名片段。</source>
        <translation>Default paths are for your usual output locations; custom variables can hold a path or part of a file name.</translation>
    </message>
    <message>
        <source>默认 LUT 文件</source>
        <translation>Default LUT files</translation>
    </message>
    <message>
        <source>配置文件：</source>
        <translation>Settings file: </translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>可用模板变量</source>
        <translation>Template variables</translation>
    </message>
    <message>
        <source>{Source} 源目录 · {name} 原文件名（不带后缀）
{ec} x264 / h264 / h265，音频为 aac / mp3 / copy
{f} 输出后缀（带点） · {height} 输出高度
{date} yyyy-MM-dd · {time} HH-mm-ss · {md} MMdd
{user_docment} 用户文档 · {user_video} 用户视频
{default1} 默认路径1 · {default2} 默认路径2
模板的 * 转为 _；.{f} 自动避免双点。</source>
        <translation>{Source} source folder · {name} original file name (no extension)
{ec} x264 / h264 / h265; for audio aac / mp3 / copy
{f} output extension (with dot) · {height} output height
{date} yyyy-MM-dd · {time} HH-mm-ss · {md} MMdd
{user_docment} Documents · {user_video} Videos
{default1} default path 1 · {default2} default path 2
A * in the template becomes _; .{f} never gives a double dot.</translation>
    </message>
    <message>
        <source>同时编码的任务数</source>
        <translation>Tasks encoded at once</translation>
    </message>
    <message>
        <source>留空为自动（按编码器留下的空闲核心）</source>
        <translation>Leave empty for automatic (from the cores the encoder leaves idle)</translation>
    </message>
    <message>
        <source>使用电池供电时暂停队列</source>
        <translation>Pause the queue on battery</translation>
    </message>
    <message>
        <source>当前任务完成后不再开始下一个，接通电源后自动继续。</source>
        <translation>After the current task, the next one waits until mains power returns.</translation>
    </message>
    <message>
        <source>队列</source>
        <translation>Queue</translation>
    </message>
    <message>
        <source>同时编码</source>
        <translation>Parallel</translation>
    </message>
    <message>
        <source>输出文件保留原文件日期</source>
        <translation>Outputs keep the original’s date</translation>
    </message>
    <message>
        <source>输出文件保留字幕（MKV 原样保留，MP4 转为 mov_text）</source>
        <translation>Outputs keep subtitles (as they are in MKV, as mov_text in MP4)</translation>
    </message>
    <message>
        <source>替换后将原文件移到回收站</source>
        <translation>Move replaced originals to the Trash</translation>
    </message>
    <message>
        <source>替换原文件时，文件的权限、所有者和日期总会保留。</source>
        <translation>When an original is replaced, its permissions, owner and dates are always kept.</translation>
    </message>
    <message>
        <source>输出与替换</source>
        <translation>Outputs and replacement</translation>
    </message>
    <message>
        <source>同时编码的任务数请填写 1～64 之间的整数，留空为自动。</source>
        <translation>Enter a whole number from 1 to 64 for the tasks encoded at once, or leave it empty for automatic.</translation>
    </message>
</context>
<context>
    <name>tuk::ui::TaskQueueCard</name>
    <message>
        <source>任务列表</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>0 项</source>
        <translation>0 items</translation>
    </message>
    <message>
        <source>Ctrl增减选择，Shift范围选择，Ctrl+A全选，Esc取消选择。</source>
        <translation>Ctrl adds or removes, Shift selects a range, Ctrl+A selects all, Esc clears the selection.</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>输入轨道</source>
        <translation>Input tracks</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>添加视频或音频</source>
        <translation>Add video or audio</translation>
    </message>
</context>
<context>
    <name>tuk::ui::TaskRowDelegate</name>
    <message>
        <source>播放输出文件</source>
        <translation>Play output file</translation>
    </message>
    <message>
        <source>打开输出文件所在目录</source>
        <translation>Open output folder</translation>
    </message>
</context>
<context>
    <name>tuk::ui::Toolbar</name>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>重试所选</source>
        <translation>Retry selected</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>添加文件或文件夹</source>
        <translation>Add files or folders</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>Add files…</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add folder…</translation>
    </message>
</context>
<context>
    <name>tuk::ui::TrialDialog</name>
    <message>
        <source>试压一段</source>
        <translation>Trial segment</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End</translation>
    </message>
    <message>
        <source>时间格式：时:分:秒。试压结果另存，不替换原文件。</source>
        <translation>Time format: h:mm:ss. The trial result is saved separately; the original is never replaced.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>试压</source>
        <translation>Try</translation>
    </message>
</context>
<context>
    <name>tuk::ui::TrialResultDialog</name>
    <message>
        <source>试压完成</source>
        <translation>Trial done</translation>
    </message>
    <message>
        <source>播放试压文件</source>
        <translation>Play trial file</translation>
    </message>
    <message>
        <source>打开所在目录</source>
        <translation>Open containing folder</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>tuk::ui::UnsavedExitDialog</name>
    <message>
        <source>配置保存失败</source>
        <translation>Could not save settings</translation>
    </message>
    <message>
        <source>无法保存退出信息</source>
        <translation>Cannot save the exit information</translation>
    </message>
    <message>
        <source>返回程序</source>
        <translation>Back to program</translation>
    </message>
    <message>
        <source>不保存并退出</source>
        <translation>Quit without saving</translation>
    </message>
</context>
<context>
    <name>tuk::ui::UpdateDialog</name>
    <message>
        <source>发现新版本</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>暂不更新</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update now</translation>
    </message>
</context>
<context>
    <name>tuk::ui::WrapText</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
</context>
</TS>
