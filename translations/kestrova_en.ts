<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ActionArea</name>
    <message>
        <source>选择商品</source>
        <translation>Choose a product</translation>
    </message>
    <message>
        <source>请选择一个商品</source>
        <translation>Choose a product</translation>
    </message>
    <message>
        <source>主图去底（可选）</source>
        <translation>Remove main image background (optional)</translation>
    </message>
</context>
<context>
    <name>ActionButton</name>
    <message>
        <source>快捷键 %1</source>
        <translation>Shortcut: %1</translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message>
        <source>与 Zorlet 官网同源的内容生产工作台</source>
        <translation>Zorlet&apos;s content workbench</translation>
    </message>
    <message>
        <source>搜索商品、模板、任务</source>
        <translation>Search products, templates, jobs</translation>
    </message>
    <message numerus="yes">
        <source>%1 点</source>
        <translation>
            <numerusform>%L1 credit</numerusform>
            <numerusform>%L1 credits</numerusform>
        </translation>
    </message>
    <message>
        <source>Zorlet 账户</source>
        <translation>Zorlet account</translation>
    </message>
    <message>
        <source>当前设备</source>
        <translation>This device</translation>
    </message>
    <message numerus="yes">
        <source>%1 点可用</source>
        <translation>
            <numerusform>%L1 credit available</numerusform>
            <numerusform>%L1 credits available</numerusform>
        </translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>服务额度</source>
        <translation>Credits</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
</context>
<context>
    <name>AssetPreviewDialog</name>
    <message>
        <source>上一张</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>缩放 %1</source>
        <translation>Zoom %1</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>Image failed to load</translation>
    </message>
</context>
<context>
    <name>BatchDownloadPicker</name>
    <message>
        <source>选择要下载的图片</source>
        <translation>Choose images to download</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择保存位置</source>
        <translation>Choose where to save</translation>
    </message>
</context>
<context>
    <name>BatchGenerationPage</name>
    <message>
        <source>批量生成工作区</source>
        <translation>Batch runs</translation>
    </message>
    <message>
        <source>把同一类生产动作放入批次，系统逐商品执行并保留每一项任务、扣费和失败原因。</source>
        <translation>Put one kind of work into a batch: it runs product by product and keeps every item&apos;s job, charge and reason for failure.</translation>
    </message>
    <message>
        <source>批量商品图</source>
        <translation>Batch images</translation>
    </message>
    <message>
        <source>批量文案方案</source>
        <translation>Batch copy</translation>
    </message>
    <message>
        <source>平台</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>文案风格</source>
        <translation>Copy style</translation>
    </message>
    <message>
        <source>关键词</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>批量关键词（可选）</source>
        <translation>Optional, for every product</translation>
    </message>
    <message>
        <source>选择商品</source>
        <translation>Choose a product</translation>
    </message>
    <message>
        <source>商品图批次要求商品已上传至少一张原图。</source>
        <translation>An image batch needs at least one uploaded photo per product.</translation>
    </message>
    <message>
        <source>还没有商品，请先在商品中心创建。</source>
        <translation>No products yet. Create one in Products first.</translation>
    </message>
    <message>
        <source>批量任务</source>
        <translation>Batches</translation>
    </message>
    <message>
        <source>尚未创建批量任务。</source>
        <translation>No batches yet.</translation>
    </message>
    <message>
        <source>取消未开始项</source>
        <translation>Cancel items not started</translation>
    </message>
    <message>
        <source>进度 %1</source>
        <translation>Progress %1</translation>
    </message>
</context>
<context>
    <name>BillingPage</name>
    <message>
        <source>服务额度</source>
        <translation>Credits</translation>
    </message>
    <message>
        <source>商品文案 5 点，算法生成图片每张 9 点，其他文字算法生成 3 点，高清导出免费。失败、取消和未通过审核的任务不扣费。</source>
        <translation>Product copy costs 5 credits, each generated image 9 credits and other generated text 3 credits; HD export is free. Failed, cancelled and rejected jobs are not charged.</translation>
    </message>
    <message>
        <source>可用余额</source>
        <translation>Available balance</translation>
    </message>
    <message>
        <source>可用余额 %1</source>
        <translation>Available balance %L1</translation>
    </message>
    <message>
        <source>兑换服务额度</source>
        <translation>Redeem credits</translation>
    </message>
    <message>
        <source>服务额度兑换码只能使用一次，兑换后进入当前 Zorlet 账户。</source>
        <translation>A credit code can be used once; the credits go to the Zorlet account you are signed in with.</translation>
    </message>
    <message>
        <source>兑换码</source>
        <translation>Redemption code</translation>
    </message>
    <message>
        <source>输入服务额度兑换码</source>
        <translation>Enter a credit code</translation>
    </message>
    <message>
        <source>支付宝购买</source>
        <translation>Buy with Alipay</translation>
    </message>
    <message>
        <source>选择服务包后打开支付宝收银台，服务端验签确认支付成功后自动到账。</source>
        <translation>Choose a pack to open the Alipay checkout. The credits arrive once the service has verified the payment.</translation>
    </message>
    <message>
        <source>额度明细</source>
        <translation>Credit history</translation>
    </message>
    <message>
        <source>当前还没有服务额度记录。</source>
        <translation>No credit history yet.</translation>
    </message>
</context>
<context>
    <name>ChoiceChip</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>Delete %1</translation>
    </message>
</context>
<context>
    <name>ChoicePanel</name>
    <message>
        <source>目标电商平台</source>
        <translation>Marketplace</translation>
    </message>
    <message>
        <source>尺寸比例</source>
        <translation>Aspect ratio</translation>
    </message>
</context>
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ContentDetail</name>
    <message>
        <source>当前商品还没有文案方案。设置平台、风格和关键词后即可生成。</source>
        <translation>This product has no copy yet. Set the platform, style and keywords, then generate.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>ContentList</name>
    <message>
        <source>已保存文案方案 (%1)</source>
        <translation>Saved copy (%1)</translation>
    </message>
    <message>
        <source>切换方向不会影响这里的历史方案；点击任意方案查看完整内容。</source>
        <translation>Changing direction leaves earlier copy here as it is; click any set to read it in full.</translation>
    </message>
    <message>
        <source>当前商品还没有文案方案。设置平台、风格和关键词后即可生成。</source>
        <translation>This product has no copy yet. Set the platform, style and keywords, then generate.</translation>
    </message>
</context>
<context>
    <name>ContentPanel</name>
    <message>
        <source>内容与创意方向</source>
        <translation>Content and creative direction</translation>
    </message>
    <message>
        <source>主标题</source>
        <translation>Headline</translation>
    </message>
    <message>
        <source>副标题</source>
        <translation>Subheadline</translation>
    </message>
    <message>
        <source>核心卖点</source>
        <translation>Key selling point</translation>
    </message>
    <message>
        <source>活动/优惠信息</source>
        <translation>Offer or campaign</translation>
    </message>
    <message>
        <source>仅填写真实的折扣、优惠券、满减或活动主题</source>
        <translation>Only real discounts, coupons, spend-and-save deals or campaign themes</translation>
    </message>
    <message>
        <source>行动按钮</source>
        <translation>Call to action</translation>
    </message>
    <message>
        <source>画面方向</source>
        <translation>Visual direction</translation>
    </message>
    <message>
        <source>商品参考图只用于保持商品身份，不会保留其原有背景。自研算法会重新完成丰富背景、场景、构图、字体张力、信息层级与光影细节，不使用固定版式或本地叠字。</source>
        <translation>The reference photo only keeps the product recognisable; its background is not kept. The engine designs the background, scene, composition, type, hierarchy and lighting afresh, with no fixed layout or text laid over locally.</translation>
    </message>
</context>
<context>
    <name>ContextSelector</name>
    <message>
        <source>本次提供给自研算法引擎的商品资料</source>
        <translation>Product details given to the engine this time</translation>
    </message>
    <message>
        <source>商品名称和类目始终参与生成；以下信息可按本次出图需要多选，不会自动显示为画面文字。</source>
        <translation>The product name and category always go along; choose any of the details below for this run. They never appear as text in the picture by themselves.</translation>
    </message>
    <message>
        <source>当前商品还没有可选资料。请到“商品中心”新增商品时补充品牌、材质、目标人群、使用场景或商品故事。</source>
        <translation>This product has no details to choose. Add its brand, material, audience, use or story when you create a product in Products.</translation>
    </message>
</context>
<context>
    <name>CopyControls</name>
    <message>
        <source>平台</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>关键词</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>关键词，如：办公室咖啡</source>
        <translation>e.g. office coffee</translation>
    </message>
    <message>
        <source>补充方向</source>
        <translation>Extra direction</translation>
    </message>
    <message>
        <source>补充方向（可选）</source>
        <translation>Extra direction (optional)</translation>
    </message>
    <message>
        <source>下一次生成方向</source>
        <translation>Direction for the next run</translation>
    </message>
    <message>
        <source>仅影响下一次生成；左侧已保存的文案方案不会被替换，点击即可随时切换查看。</source>
        <translation>Applies to the next run only; saved copy on the left stays, and you can switch between sets at any time.</translation>
    </message>
</context>
<context>
    <name>CostButton</name>
    <message>
        <source>生成中</source>
        <translation>Generating</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %2 点</source>
        <translation>
            <numerusform>%1 · %L2 credit</numerusform>
            <numerusform>%1 · %L2 credits</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DashboardPage</name>
    <message>
        <source>Dashboard 加载失败</source>
        <translation>The dashboard did not load</translation>
    </message>
    <message>
        <source>当前还没有可展示的数据</source>
        <translation>Nothing to show yet</translation>
    </message>
    <message>
        <source>请先创建一个商品，商品图、文案和海报会显示在对应商品下。</source>
        <translation>Create a product first; its images, copy and posters will show under it.</translation>
    </message>
    <message>
        <source>重新加载</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>重新获取</source>
        <translation>Fetch again</translation>
    </message>
    <message>
        <source>商品内容生产工作台</source>
        <translation>Product content workbench</translation>
    </message>
    <message>
        <source>Kestrova 自研算法引擎已就绪</source>
        <translation>Kestrova in-house engine is ready</translation>
    </message>
    <message>
        <source>无需登录或开通会员。创建商品后，商品图、文案、海报和素材都会自动归档到该商品下。</source>
        <translation>No membership needed. Once you create a product, its images, copy, posters and materials are filed under it.</translation>
    </message>
    <message>
        <source>生成商品图</source>
        <translation>Create images</translation>
    </message>
    <message>
        <source>兑换或购买服务额度</source>
        <translation>Redeem or buy credits</translation>
    </message>
    <message>
        <source>打开素材库</source>
        <translation>Open materials</translation>
    </message>
    <message numerus="yes">
        <source>%1 点可用</source>
        <translation>
            <numerusform>%L1 credit available</numerusform>
            <numerusform>%L1 credits available</numerusform>
        </translation>
    </message>
    <message>
        <source>服务额度</source>
        <translation>Credits</translation>
    </message>
    <message numerus="yes">
        <source>剩余 %1 点</source>
        <translation>
            <numerusform>%L1 credit left</numerusform>
            <numerusform>%L1 credits left</numerusform>
        </translation>
    </message>
    <message>
        <source>剩余 / 总计 %1</source>
        <translation>Left / total %1</translation>
    </message>
    <message>
        <source>已用额度比例</source>
        <translation>Credits used</translation>
    </message>
    <message>
        <source>按生成类型扣点，高清导出免费</source>
        <translation>Charged by kind of generation; HD export is free</translation>
    </message>
    <message>
        <source>最近商品</source>
        <translation>Recent products</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>最近任务</source>
        <translation>Recent jobs</translation>
    </message>
    <message>
        <source>推荐模板</source>
        <translation>Suggested templates</translation>
    </message>
    <message>
        <source>增值能力</source>
        <translation>More tools</translation>
    </message>
</context>
<context>
    <name>DetailSwitch</name>
    <message>
        <source>自研算法自动补全不可见细节</source>
        <translation>Let the engine fill in unseen details</translation>
    </message>
    <message>
        <source>根据品类补全合理的角度、局部结构与使用状态，不生成未经确认的参数、认证或功效承诺。</source>
        <translation>Fills in plausible angles, parts and use for the category, never unconfirmed specifications, certifications or claims.</translation>
    </message>
</context>
<context>
    <name>ExportPresetDialog</name>
    <message>
        <source>编辑导出规格</source>
        <translation>Edit export preset</translation>
    </message>
    <message>
        <source>新建导出规格</source>
        <translation>New export preset</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>例如：小红书 封面</source>
        <translation>e.g. Xiaohongshu cover</translation>
    </message>
    <message>
        <source>平台</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>尺寸方式</source>
        <translation>Sizing</translation>
    </message>
    <message>
        <source>最长边（px）</source>
        <translation>Longest side (px)</translation>
    </message>
    <message>
        <source>宽（px）</source>
        <translation>Width (px)</translation>
    </message>
    <message>
        <source>宽度（px）</source>
        <translation>Width (px)</translation>
    </message>
    <message>
        <source>高（px）</source>
        <translation>Height (px)</translation>
    </message>
    <message>
        <source>适配</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>背景色（#rrggbb）</source>
        <translation>Background (#rrggbb)</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>JPEG 质量下限</source>
        <translation>Lowest JPEG quality</translation>
    </message>
    <message>
        <source>JPEG 质量上限</source>
        <translation>Highest JPEG quality</translation>
    </message>
    <message>
        <source>文件大小上限（KB）</source>
        <translation>Largest file size (KB)</translation>
    </message>
    <message>
        <source>文件大小上限 %1</source>
        <translation>Largest file size %1</translation>
    </message>
    <message>
        <source>最小尺寸（px）</source>
        <translation>Smallest size (px)</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>ExportPresetPicker</name>
    <message>
        <source>导出规格</source>
        <translation>Export presets</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>ExportPresetsCard</name>
    <message>
        <source>导出规格</source>
        <translation>Export presets</translation>
    </message>
    <message>
        <source>保存图片时按所选规格调整尺寸、格式和文件大小。删除规格不会影响已保存的图片。</source>
        <translation>Saved pictures take the size, format and file size of the preset chosen. Deleting a preset leaves pictures already saved as they are.</translation>
    </message>
    <message>
        <source>新建规格</source>
        <translation>New preset</translation>
    </message>
    <message>
        <source>删除导出规格</source>
        <translation>Delete export preset</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>内置</source>
        <translation>Built-in</translation>
    </message>
    <message>
        <source>平台 %1</source>
        <translation>Platform %1</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制 %1</source>
        <translation>Copy %1</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>编辑 %1</source>
        <translation>Edit %1</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>Delete %1</translation>
    </message>
</context>
<context>
    <name>GeneratedPostersPanel</name>
    <message>
        <source>已生成海报 (%1)</source>
        <translation>Generated posters (%1)</translation>
    </message>
    <message>
        <source>已生成海报</source>
        <translation>Generated posters</translation>
    </message>
    <message>
        <source>海报预览加载失败，请重新生成。</source>
        <translation>The poster preview did not load. Please generate it again.</translation>
    </message>
</context>
<context>
    <name>IconButton</name>
    <message>
        <source>快捷键 %1</source>
        <translation>Shortcut: %1</translation>
    </message>
</context>
<context>
    <name>ImageTile</name>
    <message>
        <source>图片加载失败</source>
        <translation>Couldn&apos;t load image</translation>
    </message>
</context>
<context>
    <name>JobCard</name>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>图</source>
        <translation>Img</translation>
    </message>
    <message>
        <source>文</source>
        <translation>Txt</translation>
    </message>
    <message>
        <source>取消中...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>取消任务</source>
        <translation>Cancel job</translation>
    </message>
</context>
<context>
    <name>JobsPage</name>
    <message>
        <source>生成任务</source>
        <translation>Jobs</translation>
    </message>
    <message>
        <source>统一查看商品图、文案和后续海报任务的执行状态。对客户端仅显示公共引擎名和业务状态，不展示真实模型细节。</source>
        <translation>Follow every image, copy and poster job in one place. Only public engine names and job states are shown, never model details.</translation>
    </message>
    <message>
        <source>刷新任务</source>
        <translation>Refresh jobs</translation>
    </message>
    <message>
        <source>快捷键 %1</source>
        <translation>Shortcut: %1</translation>
    </message>
    <message>
        <source>去商品图生成</source>
        <translation>Go to product images</translation>
    </message>
    <message>
        <source>去文案生成</source>
        <translation>Go to product copy</translation>
    </message>
    <message>
        <source>任务概览</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>任务详情仅展示 Kestrova 公共引擎名与执行阶段，避免供应商和模型信息外泄。</source>
        <translation>Job details show only Kestrova&apos;s public engine names and stages, so no vendor or model details leak.</translation>
    </message>
    <message>
        <source>当前还没有任务记录。</source>
        <translation>No jobs yet.</translation>
    </message>
    <message>
        <source>取消任务</source>
        <translation>Cancel job</translation>
    </message>
    <message>
        <source>取消后将停止后续生成，已取消的任务不扣服务额度。</source>
        <translation>Cancelling stops the rest of the generation. Cancelled jobs are not charged.</translation>
    </message>
    <message>
        <source>继续生成</source>
        <translation>Keep generating</translation>
    </message>
    <message>
        <source>确认取消</source>
        <translation>Cancel it</translation>
    </message>
</context>
<context>
    <name>KestrovaSidebar</name>
    <message>
        <source>Zorlet 电商内容工作台</source>
        <translation>Zorlet e-commerce content studio</translation>
    </message>
    <message>
        <source>快捷键 %1</source>
        <translation>Shortcut: %1</translation>
    </message>
</context>
<context>
    <name>LaunchPage</name>
    <message>
        <source>Zorlet 商品内容工作台</source>
        <translation>Zorlet product content studio</translation>
    </message>
    <message>
        <source>让商品表达
更清晰，更高效</source>
        <translation>Show your products
clearly, and faster</translation>
    </message>
    <message>
        <source>面向商品视觉与内容创作的一体化桌面工作台，
以自研算法连接创意、排版与高清导出。</source>
        <translation>One desktop workbench for product visuals and content,
linking ideas, layout and HD export with our in-house engine.</translation>
    </message>
    <message>
        <source>跨设备恢复</source>
        <translation>Any device</translation>
    </message>
    <message>
        <source>额度随账户保存</source>
        <translation>Credits stay yours</translation>
    </message>
    <message>
        <source>安全验证</source>
        <translation>Verified sign-in</translation>
    </message>
</context>
<context>
    <name>LaunchStatusPanel</name>
    <message>
        <source>正在同步账户和服务额度，请稍候。</source>
        <translation>Syncing your account and credits, one moment...</translation>
    </message>
</context>
<context>
    <name>MaterialLibrary</name>
    <message>
        <source>创作素材库</source>
        <translation>Creative materials</translation>
    </message>
    <message>
        <source>文字、Logo 和图片均为独立素材。仅勾选的素材会随本次任务交给自研算法引擎，由算法在画面中原生设计和融合，不做本地叠字或贴图。</source>
        <translation>Text, logos and images are separate materials. Only the ticked ones go to the engine with this job; it designs them into the picture natively, with nothing pasted on locally.</translation>
    </message>
    <message>
        <source>商品 Logo（可选，用于封面与详情单图）</source>
        <translation>Product logo (optional, for covers and detail images)</translation>
    </message>
    <message>
        <source>上传中</source>
        <translation>Uploading</translation>
    </message>
    <message>
        <source>上传 Logo</source>
        <translation>Upload logo</translation>
    </message>
    <message>
        <source>上传品牌 Logo 后可选中一张。自研算法会在封面或详情单图的干净信息区原生融入，不拉伸、不改写，也不会替换为其他品牌标识。</source>
        <translation>Upload your brand logo, then pick one. The engine places it in a clear area of the cover or detail image without stretching, altering or swapping it for another mark.</translation>
    </message>
    <message>
        <source>暂未上传 Logo。没有品牌 Logo 时仍可直接生成商品视觉。</source>
        <translation>No logo uploaded. You can still generate product visuals without one.</translation>
    </message>
    <message>
        <source>选用 %1</source>
        <translation>Use %1</translation>
    </message>
    <message>
        <source>文字素材</source>
        <translation>Text materials</translation>
    </message>
    <message>
        <source>算法生成文字素材</source>
        <translation>Generate text materials</translation>
    </message>
    <message>
        <source>添加文字素材</source>
        <translation>Add text material</translation>
    </message>
    <message>
        <source>添加一条文字素材，例如：早餐五分钟，香酥层层可见</source>
        <translation>Add a line of text, e.g. breakfast in five minutes, flaky layer on layer</translation>
    </message>
    <message>
        <source>素材库暂无文字。可手动添加或使用算法生成若干条。</source>
        <translation>No text materials yet. Add your own or generate a few.</translation>
    </message>
    <message>
        <source>编辑文字素材</source>
        <translation>Edit text material</translation>
    </message>
    <message>
        <source>删除文字素材</source>
        <translation>Delete text material</translation>
    </message>
    <message>
        <source>图片素材</source>
        <translation>Image materials</translation>
    </message>
    <message>
        <source>上传图片素材</source>
        <translation>Upload image material</translation>
    </message>
    <message>
        <source>可选择上传的图片素材或当前商品已生成的图片。每次最多勾选 3 张，自研算法会重新生成并自然融合它们的视觉元素。</source>
        <translation>Choose uploaded images or images already generated for this product, up to 3 at a time; the engine blends their visual elements into the new picture.</translation>
    </message>
    <message>
        <source>暂无图片素材。上传图片后可勾选融入本次出图。</source>
        <translation>No image materials yet. Upload images, then tick them to blend them into this run.</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>No images</translation>
    </message>
</context>
<context>
    <name>MaterialsPage</name>
    <message>
        <source>素材库</source>
        <translation>Materials</translation>
    </message>
    <message>
        <source>统一沉淀商品图、白底图和参考图。后续商品图、海报和批量流程都会直接复用这里的素材资产。</source>
        <translation>Product images, white-background shots and references collected in one place, ready for later images, posters and batches.</translation>
    </message>
    <message>
        <source>当前素材状态</source>
        <translation>Materials at a glance</translation>
    </message>
    <message>
        <source>素材库对外仅展示业务资产，不暴露内部引擎或供应商信息。</source>
        <translation>Materials show your assets only, never internal engine or vendor details.</translation>
    </message>
    <message>
        <source>重新加载</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>还没有素材，先上传商品图、白底图或参考图。</source>
        <translation>No materials yet. Upload product images, white-background shots or references first.</translation>
    </message>
</context>
<context>
    <name>NotFoundPage</name>
    <message>
        <source>页面不存在</source>
        <translation>Page not found</translation>
    </message>
    <message>
        <source>返回工作台</source>
        <translation>Back to the dashboard</translation>
    </message>
</context>
<context>
    <name>OutputConfigPanel</name>
    <message>
        <source>自定义生成配置</source>
        <translation>Custom output</translation>
    </message>
    <message>
        <source>减少%1</source>
        <translation>Fewer: %1</translation>
    </message>
    <message>
        <source>增加%1</source>
        <translation>More: %1</translation>
    </message>
    <message>
        <source>所有类型都使用自研算法场景融合，不再使用本地贴图摆放。</source>
        <translation>Every kind is composed into its scene by the engine; nothing is pasted on locally.</translation>
    </message>
</context>
<context>
    <name>PendingPreviewCard</name>
    <message>
        <source>%1，%2，%3，%4</source>
        <translation>%1, %2, %3, %4</translation>
    </message>
    <message>
        <source>生成进度</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>PosterEditorPage</name>
    <message>
        <source>还没有商品</source>
        <translation>No products yet</translation>
    </message>
    <message>
        <source>请先在“商品中心”创建商品，再回到海报工作台组合商品图与文案。</source>
        <translation>Create a product in Products first, then come back to combine its images and copy into a poster.</translation>
    </message>
    <message>
        <source>暂无可用海报类型</source>
        <translation>No poster types available</translation>
    </message>
    <message>
        <source>海报类型初始化失败，请刷新页面或检查服务端状态。</source>
        <translation>Poster types could not be loaded. Refresh the page or check the service.</translation>
    </message>
    <message>
        <source>海报工作台</source>
        <translation>Posters</translation>
    </message>
    <message>
        <source>自研算法整图设计 · 文案驱动 · 成图下载</source>
        <translation>Whole-poster design by our engine · driven by your copy · ready to download</translation>
    </message>
    <message>
        <source>保存中</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>保存草稿</source>
        <translation>Save draft</translation>
    </message>
    <message>
        <source>下载算法生成海报</source>
        <translation>Download generated poster</translation>
    </message>
</context>
<context>
    <name>PosterSourcePanel</name>
    <message>
        <source>海报类型与商品图</source>
        <translation>Poster type and product image</translation>
    </message>
    <message>
        <source>引用文案方案</source>
        <translation>Use copy</translation>
    </message>
    <message>
        <source>当前商品还没有文案方案。可先到算法生成商品文案，也可直接生成海报；海报不依赖已有文案。</source>
        <translation>This product has no copy yet. Generate some in Product copy first, or make the poster right away; it does not need existing copy.</translation>
    </message>
    <message>
        <source>选择文案方案</source>
        <translation>Choose copy</translation>
    </message>
    <message>
        <source>算法生成海报文案</source>
        <translation>Generate poster copy</translation>
    </message>
    <message>
        <source>正在生成海报文案</source>
        <translation>Generating poster copy</translation>
    </message>
    <message>
        <source>仅生成主标题、辅助句、核心卖点和行动引导，并自动填入右侧。</source>
        <translation>Writes only the headline, supporting line, key selling point and call to action, and fills them in on the right.</translation>
    </message>
    <message>
        <source>海报生成类型</source>
        <translation>Poster type</translation>
    </message>
    <message>
        <source>类型决定自研算法的设计任务，不是固定版式。最终构图、字体层级、光影和场景均由算法整图完成。</source>
        <translation>The type sets the engine&apos;s design task, not a fixed layout; the engine composes the whole poster: layout, type hierarchy, lighting and scene.</translation>
    </message>
    <message>
        <source>商品参考图</source>
        <translation>Product reference</translation>
    </message>
    <message>
        <source>请上传商品原图，或先生成白底图/去背图。自研算法会基于商品本身重新设计海报场景。</source>
        <translation>Upload a product photo, or make a white-background or cut-out image first. The engine designs the poster scene around the product itself.</translation>
    </message>
</context>
<context>
    <name>ProductCopyPage</name>
    <message>
        <source>算法生成商品文案</source>
        <translation>Product copy</translation>
    </message>
    <message>
        <source>每次生成都会成为商品下的一套独立内容方案，包含标题、Hook、海报内容、脚本和各平台文案。</source>
        <translation>Each run adds a separate set of content to the product: titles, hooks, poster text, scripts and copy for each platform.</translation>
    </message>
</context>
<context>
    <name>ProductForm</name>
    <message>
        <source>新建商品</source>
        <translation>New product</translation>
    </message>
    <message>
        <source>商品名称</source>
        <translation>Product name</translation>
    </message>
    <message>
        <source>一级类目</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>请选择一级类目</source>
        <translation>Choose a category</translation>
    </message>
    <message>
        <source>类目会影响自研算法对商品结构、场景和道具的判断。</source>
        <translation>The category guides how the engine reads the product&apos;s shape, scenes and props.</translation>
    </message>
    <message>
        <source>商品细分类目</source>
        <translation>Subcategory</translation>
    </message>
    <message>
        <source>请先选择一级类目</source>
        <translation>Choose a category first</translation>
    </message>
    <message>
        <source>补充商品信息（可选）</source>
        <translation>More about the product (optional)</translation>
    </message>
    <message>
        <source>用于自研算法理解商品，不会自动生成参数、认证或价格。</source>
        <translation>Helps the engine understand the product; it never invents specifications, certifications or prices.</translation>
    </message>
    <message>
        <source>品牌名称</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>材质或核心成分</source>
        <translation>Material or key ingredient</translation>
    </message>
    <message>
        <source>目标人群</source>
        <translation>Target audience</translation>
    </message>
    <message>
        <source>典型使用场景</source>
        <translation>Typical use</translation>
    </message>
    <message>
        <source>商品故事或补充说明</source>
        <translation>Product story or notes</translation>
    </message>
    <message>
        <source>例如：原料来源、设计理念、希望呈现的商品气质</source>
        <translation>e.g. where the materials come from, the design idea, the feel you want</translation>
    </message>
    <message>
        <source>品牌视觉与背书资料（可选）</source>
        <translation>Brand visuals and credentials (optional)</translation>
    </message>
    <message>
        <source>逐条添加后，可在商品图工作台按本次出图需要选择提供给自研算法引擎。证书、检测、奖项与授权仅填写已确认信息。</source>
        <translation>Add items one by one; in the image workbench you choose which ones the engine gets for each run. Enter only confirmed certificates, test results, awards and licences.</translation>
    </message>
    <message>
        <source>商品卖点</source>
        <translation>Selling points</translation>
    </message>
    <message>
        <source>逐条添加与确认。点击卖点可修改，右侧按钮可删除。</source>
        <translation>Add and confirm them one by one. Click a point to edit it; the button on its right deletes it.</translation>
    </message>
    <message>
        <source>添加一条卖点</source>
        <translation>Add a selling point</translation>
    </message>
    <message>
        <source>例如：低温冷榨保留原料清香</source>
        <translation>e.g. cold-pressed to keep the fresh aroma</translation>
    </message>
    <message>
        <source>添加卖点</source>
        <translation>Add selling point</translation>
    </message>
    <message>
        <source>尚未添加卖点，可手动添加或使用算法生成建议。</source>
        <translation>No selling points yet. Add your own or let the engine suggest some.</translation>
    </message>
    <message>
        <source>编辑卖点</source>
        <translation>Edit selling point</translation>
    </message>
    <message>
        <source>输入真实、具体的商品卖点</source>
        <translation>A true, specific selling point</translation>
    </message>
    <message>
        <source>编辑资料条目</source>
        <translation>Edit item</translation>
    </message>
    <message>
        <source>请输入已确认的资料</source>
        <translation>Enter confirmed information</translation>
    </message>
    <message>
        <source>添加一条%1</source>
        <translation>Add: %1</translation>
    </message>
    <message>
        <source>添加%1</source>
        <translation>Add: %1</translation>
    </message>
</context>
<context>
    <name>ProductImagesPage</name>
    <message>
        <source>算法生成商品视觉套图</source>
        <translation>Product image sets</translation>
    </message>
    <message>
        <source>上传 1–4 张同一商品原图。自研算法会自动识别商品品类，并以商品身份为约束生成主视觉、场景、卖点和详情页视觉素材；单图也可补全合理视角与使用场景。</source>
        <translation>Upload 1–4 photos of the same product. The engine recognises the category and, keeping the product true to itself, makes main visuals, scenes, selling-point and detail-page images; from a single photo it can also fill in plausible angles and uses.</translation>
    </message>
    <message>
        <source>白底图模式已启用：仅保留比例和商品原图，不使用场景、图组、图片文字、商品资料或自动补全。</source>
        <translation>White background mode: only the aspect ratio and product photos are used; no scenes, image sets, picture text, product details or filled-in details.</translation>
    </message>
    <message>
        <source>编辑文字素材</source>
        <translation>Edit text material</translation>
    </message>
    <message>
        <source>输入要由自研算法融入画面的文字</source>
        <translation>Text for the engine to design into the picture</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>文字内容</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>文字的字体、色彩、动势与层级由自研算法根据商品、平台和封面构图自由设计，不在本地限制样式。</source>
        <translation>The engine chooses the type, colour, movement and hierarchy of the text to suit the product, platform and cover; no style is fixed here.</translation>
    </message>
    <message>
        <source>松开即可上传商品原图（最多 4 张）</source>
        <translation>Drop to upload product photos (up to 4)</translation>
    </message>
</context>
<context>
    <name>ProductPicker</name>
    <message>
        <source>选择商品</source>
        <translation>Choose a product</translation>
    </message>
</context>
<context>
    <name>ProjectsPage</name>
    <message>
        <source>商品中心</source>
        <translation>Products</translation>
    </message>
    <message>
        <source>每个商品拥有独立的原图、算法生成商品图、文案、海报和素材，按商品完成内容生产闭环。</source>
        <translation>Each product keeps its own photos, generated images, copy, posters and materials, so all of its content is made in one place.</translation>
    </message>
    <message>
        <source>商品数</source>
        <translation>Products</translation>
    </message>
    <message>
        <source>商品数 %1</source>
        <translation>Products: %1</translation>
    </message>
    <message>
        <source>我的商品</source>
        <translation>My products</translation>
    </message>
    <message>
        <source>还没有商品，先在右侧创建一个商品。</source>
        <translation>No products yet. Create one on the right.</translation>
    </message>
    <message>
        <source>商品图</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>文案</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>海报</source>
        <translation>Poster</translation>
    </message>
</context>
<context>
    <name>ReferenceStrip</name>
    <message>
        <source>商品原图与参考素材</source>
        <translation>Product photos and references</translation>
    </message>
    <message>
        <source>仅供自研算法参考，不会出现在生成结果中。点击缩略图查看大图。</source>
        <translation>For the engine&apos;s reference only; they do not appear in the results. Click a thumbnail to see it large.</translation>
    </message>
    <message>
        <source>参考图操作</source>
        <translation>Reference actions</translation>
    </message>
    <message>
        <source>设为主参考</source>
        <translation>Make main reference</translation>
    </message>
    <message>
        <source>删除原图</source>
        <translation>Delete photo</translation>
    </message>
</context>
<context>
    <name>ResultCard</name>
    <message>
        <source>查看大图</source>
        <translation>View large</translation>
    </message>
    <message>
        <source>下载图片</source>
        <translation>Download image</translation>
    </message>
    <message>
        <source>删除图片</source>
        <translation>Delete image</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>No images</translation>
    </message>
    <message>
        <source>处理中</source>
        <translation>Processing</translation>
    </message>
</context>
<context>
    <name>ResultsPanel</name>
    <message>
        <source>先选择商品，再上传至少一张商品原图。</source>
        <translation>Choose a product, then upload at least one product photo.</translation>
    </message>
    <message>
        <source>算法生成结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>这里只展示算法生成的主图、场景图、卖点图和详情页视觉素材。</source>
        <translation>Only generated main images, scenes, selling-point and detail-page images appear here.</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>暂无算法生成结果。选择场景并生成后，图片会显示在这里。</source>
        <translation>No results yet. Choose a scene and generate; the images will appear here.</translation>
    </message>
</context>
<context>
    <name>SavedFileExportDialog</name>
    <message>
        <source>按其他规格导出</source>
        <translation>Export with another preset</translation>
    </message>
    <message>
        <source>选择导出规格，再选择保存位置；原文件和它的记录保持不变，新文件会另记一条。</source>
        <translation>Choose a preset, then where to save. The original file and its record stay as they are; the new file gets a record of its own.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择保存位置</source>
        <translation>Choose where to save</translation>
    </message>
</context>
<context>
    <name>SavedFileRow</name>
    <message>
        <source>未命名商品</source>
        <translation>Unnamed product</translation>
    </message>
    <message>
        <source>%1，%2，%3，文件已移动或删除</source>
        <translation>%1, %2, %3, file moved or deleted</translation>
    </message>
    <message>
        <source>%1，%2，%3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>文件已移动或删除</source>
        <translation>File moved or deleted</translation>
    </message>
    <message>
        <source>%1 的缩略图</source>
        <translation>Thumbnail of %1</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>在文件夹中显示</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>按其他规格导出</source>
        <translation>Export with another preset</translation>
    </message>
    <message>
        <source>移除记录</source>
        <translation>Remove record</translation>
    </message>
</context>
<context>
    <name>SavedFilesPage</name>
    <message>
        <source>保存记录</source>
        <translation>Saved files</translation>
    </message>
    <message>
        <source>程序保存过的每一张图片和海报都记在这里：可以打开、在文件夹中显示，或按其他规格再导出一份。移除或清空记录不会删除文件。</source>
        <translation>Every picture and poster the program saved is listed here: open it, show it in its folder, or export another copy with a different preset. Removing or clearing records never deletes files.</translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation>Clear records</translation>
    </message>
    <message>
        <source>搜索商品</source>
        <translation>Search products</translation>
    </message>
    <message>
        <source>输入商品名称</source>
        <translation>Product name</translation>
    </message>
    <message>
        <source>快捷键 %1</source>
        <translation>Shortcut: %1</translation>
    </message>
    <message>
        <source>平台</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Date range</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>From</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>To</translation>
    </message>
    <message>
        <source>正在读取保存记录</source>
        <translation>Reading saved files</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>清空全部保存记录？文件本身不会被删除。</source>
        <translation>Clear all records of saved files? The files themselves are not deleted.</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>ScenePanel</name>
    <message>
        <source>场景模板</source>
        <translation>Scene templates</translation>
    </message>
    <message>
        <source>单选一个场景方向。白底图仅生成无文字、无场景的纯白商品图，并会关闭其他出图模式。</source>
        <translation>Pick one scene direction. White background makes plain product shots with no text or scene, and turns the other modes off.</translation>
    </message>
    <message>
        <source>白底图</source>
        <translation>White background</translation>
    </message>
    <message>
        <source>图片图组</source>
        <translation>Image set</translation>
    </message>
    <message>
        <source>详情单图工作流</source>
        <translation>Detail image workflow</translation>
    </message>
</context>
<context>
    <name>ServiceErrorPanel</name>
    <message>
        <source>服务连接失败</source>
        <translation>Cannot reach the service</translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>Reconnect</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>客户端信息</source>
        <translation>About this client</translation>
    </message>
    <message>
        <source>这里展示当前设备、客户端版本与公开引擎信息，确保产品内外表达与官网保持一致。</source>
        <translation>This device, the client version and the public engine details, described just as on the website.</translation>
    </message>
    <message>
        <source>当前设备</source>
        <translation>This device</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>设备 ID</source>
        <translation>Device ID</translation>
    </message>
    <message>
        <source>系统版本</source>
        <translation>System</translation>
    </message>
    <message>
        <source>客户端版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>打开日志文件夹</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>桌面通知</source>
        <translation>Desktop notifications</translation>
    </message>
    <message>
        <source>在其他窗口时，生成、批量任务、批量保存和更新下载完成后发送桌面通知</source>
        <translation>While you work in another window, notify me when a generation, batch run, batch save or update download ends</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Display language</translation>
    </message>
    <message>
        <source>Zorlet 账户</source>
        <translation>Zorlet account</translation>
    </message>
    <message>
        <source>登录手机号</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>该账户可用于恢复本产品的服务额度，并将逐步用于其他 Zorlet 产品。各产品的服务额度分别管理。</source>
        <translation>This account restores your credits for this product and will gradually work with other Zorlet products. Each product keeps its own credits.</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>客户端更新</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>检查结果</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Available version</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>服务额度账户</source>
        <translation>Credit balance</translation>
    </message>
    <message>
        <source>可用余额</source>
        <translation>Available balance</translation>
    </message>
    <message>
        <source>累计获得</source>
        <translation>Total received</translation>
    </message>
    <message>
        <source>兑换码和支付宝购买的服务额度都进入当前 Zorlet 账户。服务额度不可转让、提现或兑换现金。</source>
        <translation>Credits from codes and Alipay purchases go to the Zorlet account you are signed in with. Credits cannot be transferred, withdrawn or exchanged for cash.</translation>
    </message>
    <message>
        <source>引擎状态</source>
        <translation>Engines</translation>
    </message>
    <message>
        <source>工作流引擎</source>
        <translation>Workflow</translation>
    </message>
    <message>
        <source>商品图引擎</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>文案引擎</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>海报引擎</source>
        <translation>Posters</translation>
    </message>
    <message>
        <source>服务状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>消费规则</source>
        <translation>Pricing</translation>
    </message>
    <message>
        <source>商品文案</source>
        <translation>Product copy</translation>
    </message>
    <message>
        <source>每次成功消耗 5 点</source>
        <translation>5 credits per success</translation>
    </message>
    <message>
        <source>算法生成图片</source>
        <translation>Generated images</translation>
    </message>
    <message>
        <source>每成功 1 张消耗 9 点</source>
        <translation>9 credits per image</translation>
    </message>
    <message>
        <source>其他文字算法生成</source>
        <translation>Other text</translation>
    </message>
    <message>
        <source>每次成功消耗 3 点</source>
        <translation>3 credits per success</translation>
    </message>
    <message>
        <source>高清导出</source>
        <translation>HD export</translation>
    </message>
    <message>
        <source>免费</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>失败、取消和审核未通过不扣费。</source>
        <translation>Failed, cancelled and rejected jobs are not charged.</translation>
    </message>
    <message>
        <source>连接状态</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>服务健康</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>失败原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>Check again</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>查看键盘快捷键</source>
        <translation>Show keyboard shortcuts</translation>
    </message>
    <message>
        <source>按侧栏顺序切换到第 1–9 个页面</source>
        <translation>Go to sidebar page 1–9</translation>
    </message>
    <message>
        <source>刷新当前页面</source>
        <translation>Refresh the page</translation>
    </message>
    <message>
        <source>搜索（列表页）</source>
        <translation>Search (list pages)</translation>
    </message>
    <message>
        <source>上传商品原图</source>
        <translation>Upload product photos</translation>
    </message>
    <message>
        <source>生成商品图</source>
        <translation>Generate product images</translation>
    </message>
    <message>
        <source>选择并保存生成结果</source>
        <translation>Choose and save results</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>关闭预览或对话框</source>
        <translation>Close the preview or dialog</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>全局</source>
        <translation>Everywhere</translation>
    </message>
    <message>
        <source>商品图工作台</source>
        <translation>Image workbench</translation>
    </message>
    <message>
        <source>大图预览</source>
        <translation>Large preview</translation>
    </message>
</context>
<context>
    <name>ShortcutsSheet</name>
    <message>
        <source>键盘快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>工作台</source>
        <translation>Dashboard</translation>
    </message>
    <message>
        <source>保存记录</source>
        <translation>Saved files</translation>
    </message>
    <message>
        <source>商品中心</source>
        <translation>Products</translation>
    </message>
    <message>
        <source>算法生成商品文案</source>
        <translation>Product copy</translation>
    </message>
    <message>
        <source>海报工作台</source>
        <translation>Posters</translation>
    </message>
    <message>
        <source>批量生成</source>
        <translation>Batch runs</translation>
    </message>
    <message>
        <source>生成任务</source>
        <translation>Jobs</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Materials</translation>
    </message>
    <message>
        <source>服务额度</source>
        <translation>Credits</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>算法生成商品图</source>
        <translation>Product images</translation>
    </message>
</context>
<context>
    <name>SignInForm</name>
    <message>
        <source>欢迎回来</source>
        <translation>Welcome back</translation>
    </message>
    <message>
        <source>使用手机号进入工作台</source>
        <translation>Sign in with your phone number</translation>
    </message>
    <message>
        <source>服务已连接</source>
        <translation>Service connected</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>请输入 11 位手机号</source>
        <translation>11-digit phone number</translation>
    </message>
    <message>
        <source>短信验证码</source>
        <translation>SMS code</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter the code</translation>
    </message>
    <message>
        <source>我已阅读并同意</source>
        <translation>I have read and agree to the</translation>
    </message>
    <message>
        <source>隐私政策</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>登录并进入工作台</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>仅用于身份验证，不以第三方支付账户作为登录身份</source>
        <translation>Used only to verify it is you; payment accounts are never used to sign in</translation>
    </message>
</context>
<context>
    <name>SnackBarHost</name>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>StateCard</name>
    <message>
        <source>重新加载</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>加载中</source>
        <translation>Loading</translation>
    </message>
</context>
<context>
    <name>TextEntryDialog</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>UpdateGate</name>
    <message>
        <source>需要更新客户端</source>
        <translation>Update required</translation>
    </message>
    <message>
        <source>当前版本无法继续安全连接服务。请更新至 %1 后继续使用。</source>
        <translation>This version can no longer connect to the service securely. Update to %1 to continue.</translation>
    </message>
</context>
<context>
    <name>kestrova::AccountController</name>
    <message>
        <source>正在连接服务端...</source>
        <translation>Connecting to the service...</translation>
    </message>
    <message>
        <source>账户已连接</source>
        <translation>Account connected</translation>
    </message>
    <message>
        <source>正在等待系统钥匙串：请在桌面弹出的窗口中解锁或创建钥匙串。</source>
        <translation>Waiting for the system keyring: unlock or create it in the window that opened on your desktop.</translation>
    </message>
    <message>
        <source>服务端连接失败</source>
        <translation>Cannot reach the service</translation>
    </message>
    <message>
        <source>服务端已连接</source>
        <translation>Service connected</translation>
    </message>
    <message>
        <source>手机号登录</source>
        <translation>Sign in with phone</translation>
    </message>
    <message>
        <source>请输入正确的 11 位手机号。</source>
        <translation>Enter a valid 11-digit phone number.</translation>
    </message>
    <message>
        <source>验证码已发送</source>
        <translation>Code sent</translation>
    </message>
    <message>
        <source>请输入短信验证码。</source>
        <translation>Enter the SMS code.</translation>
    </message>
    <message>
        <source>登录已失效，请重新验证手机号。</source>
        <translation>Your sign-in has expired. Please verify your phone number again.</translation>
    </message>
    <message>
        <source>Kestrova 自研算法引擎</source>
        <translation>Kestrova in-house engine</translation>
    </message>
    <message>
        <source>服务正常</source>
        <translation>Service OK</translation>
    </message>
    <message>
        <source>服务异常</source>
        <translation>Service down</translation>
    </message>
</context>
<context>
    <name>kestrova::BatchGenerationPageState</name>
    <message>
        <source>小红书</source>
        <translation>Xiaohongshu</translation>
    </message>
    <message>
        <source>抖音</source>
        <translation>Douyin</translation>
    </message>
    <message>
        <source>淘宝</source>
        <translation>Taobao</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>排队中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>running</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>部分完成</source>
        <translation>Partly done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>每个商品生成 1 张白底、1 张场景和 2 张卖点图；没有原图的商品会作为失败项保留，未成功图片不扣费。</source>
        <translation>Each product gets 1 white-background, 1 scene and 2 selling-point images. Products without a photo stay in the batch as failed items; images that fail are not charged.</translation>
    </message>
    <message>
        <source>每个商品生成一套独立文案方案，成功项各消耗 5 点服务额度。</source>
        <translation>Each product gets its own set of copy; each success costs 5 credits.</translation>
    </message>
    <message>
        <source>已选 %1 个 · 预计 %2 点 · 余额 %3</source>
        <translation>%1 selected · about %L2 credits · balance %L3</translation>
    </message>
    <message>
        <source>正在提交...</source>
        <translation>Submitting...</translation>
    </message>
    <message>
        <source>开始批量生成</source>
        <translation>Start batch</translation>
    </message>
    <message>
        <source>%1 · 已填写卖点</source>
        <translation>%1 · selling points added</translation>
    </message>
    <message>
        <source>%1 · 未填写卖点</source>
        <translation>%1 · no selling points</translation>
    </message>
    <message>
        <source>未分类</source>
        <translation>Uncategorised</translation>
    </message>
    <message>
        <source>商品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>批量商品图</source>
        <translation>Batch images</translation>
    </message>
    <message>
        <source>批量文案方案</source>
        <translation>Batch copy</translation>
    </message>
    <message>
        <source>%1 · %2 成功 / %3 失败 / %4 总计</source>
        <translation>%1 · %2 done / %3 failed / %4 in all</translation>
    </message>
    <message>
        <source>批量任务已结束</source>
        <translation>Batch finished</translation>
    </message>
    <message>
        <source>请至少选择一个商品。</source>
        <translation>Choose at least one product.</translation>
    </message>
    <message>
        <source>服务额度不足：预计需要 %1 点，当前剩余 %2 点。</source>
        <translation>Not enough credits: about %L1 credits needed, %L2 credits left.</translation>
    </message>
    <message>
        <source>批量任务已提交，结果会按商品逐项写入。</source>
        <translation>Batch submitted; results arrive product by product.</translation>
    </message>
    <message>
        <source>种草转化</source>
        <translation>Seeding to sales</translation>
    </message>
    <message>
        <source>专业参数</source>
        <translation>Specs-led</translation>
    </message>
    <message>
        <source>高端品牌</source>
        <translation>Premium brand</translation>
    </message>
    <message>
        <source>促销成交</source>
        <translation>Promotion</translation>
    </message>
    <message numerus="yes">
        <source>%n 个商品的批量商品图任务%1：成功 %2 个，失败 %3 个。</source>
        <translation>
            <numerusform>Image batch of %Ln product: %1, %2 succeeded, %3 failed.</numerusform>
            <numerusform>Image batch of %Ln products: %1, %2 succeeded, %3 failed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个商品的批量文案任务%1：成功 %2 个，失败 %3 个。</source>
        <translation>
            <numerusform>Copy batch of %Ln product: %1, %2 succeeded, %3 failed.</numerusform>
            <numerusform>Copy batch of %Ln products: %1, %2 succeeded, %3 failed.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kestrova::BillingPageState</name>
    <message numerus="yes">
        <source>%1 点</source>
        <translation>
            <numerusform>%L1 credit</numerusform>
            <numerusform>%L1 credits</numerusform>
        </translation>
    </message>
    <message>
        <source>兑换中...</source>
        <translation>Redeeming...</translation>
    </message>
    <message>
        <source>立即兑换</source>
        <translation>Redeem</translation>
    </message>
    <message>
        <source>待确认订单：%1
支付结果以服务端异步通知为准。</source>
        <translation>Order awaiting confirmation: %1
The payment counts once the service confirms it.</translation>
    </message>
    <message>
        <source>查询中...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>查询支付结果</source>
        <translation>Check payment</translation>
    </message>
    <message>
        <source>不可重复购买</source>
        <translation>Already bought</translation>
    </message>
    <message>
        <source>创建订单...</source>
        <translation>Creating order...</translation>
    </message>
    <message>
        <source>支付宝购买</source>
        <translation>Buy with Alipay</translation>
    </message>
    <message numerus="yes">
        <source>%1 点服务额度</source>
        <translation>
            <numerusform>%L1 credit</numerusform>
            <numerusform>%L1 credits</numerusform>
        </translation>
    </message>
    <message>
        <source>适用：%1
有效期：购买后 %2 天</source>
        <translation>For: %1
Valid for %2 days after purchase</translation>
    </message>
    <message>
        <source>请输入兑换码。</source>
        <translation>Enter a redemption code.</translation>
    </message>
    <message numerus="yes">
        <source>该兑换码已兑换，当前余额 %1 点。</source>
        <translation>
            <numerusform>This code was already redeemed. Your balance is %L1 credit.</numerusform>
            <numerusform>This code was already redeemed. Your balance is %L1 credits.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>兑换成功，已到账 %1 点服务额度。</source>
        <translation>
            <numerusform>Redeemed: %L1 credit added.</numerusform>
            <numerusform>Redeemed: %L1 credits added.</numerusform>
        </translation>
    </message>
    <message>
        <source>当前不可购买该服务包。</source>
        <translation>This pack cannot be bought right now.</translation>
    </message>
    <message>
        <source>订单 %1 已创建，支付成功后服务额度将自动到账。</source>
        <translation>Order %1 created. The credits arrive once the payment succeeds.</translation>
    </message>
    <message>
        <source>无法打开支付宝收银台。</source>
        <translation>Could not open the Alipay checkout.</translation>
    </message>
    <message>
        <source>当前订单尚未支付成功，请完成付款后再查询。</source>
        <translation>This order is not paid yet. Finish the payment, then check again.</translation>
    </message>
    <message numerus="yes">
        <source>支付已确认，%1 点服务额度已到账。</source>
        <translation>
            <numerusform>Payment confirmed: %L1 credit added.</numerusform>
            <numerusform>Payment confirmed: %L1 credits added.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kestrova::Bootstrap</name>
    <message>
        <source>Kestrova Studio 上次意外关闭，已在日志文件夹留下记录。</source>
        <translation>Kestrova Studio closed unexpectedly last time. A record was left in the log folder.</translation>
    </message>
</context>
<context>
    <name>kestrova::ClientUpdateController</name>
    <message>
        <source>暂时无法检查更新，请稍后重试。</source>
        <translation>Cannot check for updates right now. Please try again later.</translation>
    </message>
    <message>
        <source>更新下载地址校验失败。</source>
        <translation>The update&apos;s download address failed verification.</translation>
    </message>
    <message>
        <source>安装包已验证，客户端将退出并完成更新。</source>
        <translation>The installer is verified. The client will close to finish the update.</translation>
    </message>
    <message>
        <source>更新下载或安装失败，当前版本未受影响，请稍后重试。</source>
        <translation>The update could not be downloaded or installed; this version is unchanged. Please try again later.</translation>
    </message>
    <message>
        <source>等待检查</source>
        <translation>Not checked yet</translation>
    </message>
    <message>
        <source>正在检查</source>
        <translation>Checking</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>Up to date</translation>
    </message>
    <message>
        <source>需要更新</source>
        <translation>Update required</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>正在下载更新</source>
        <translation>Downloading update</translation>
    </message>
    <message>
        <source>暂时无法检查</source>
        <translation>Cannot check now</translation>
    </message>
    <message>
        <source>下载并安装更新</source>
        <translation>Download and install update</translation>
    </message>
    <message>
        <source>正在准备更新…</source>
        <translation>Preparing update...</translation>
    </message>
    <message>
        <source>正在下载 %1%</source>
        <translation>Downloading %1%</translation>
    </message>
    <message>
        <source>更新已下载</source>
        <translation>Update downloaded</translation>
    </message>
    <message>
        <source>Kestrova Studio %1 已下载并通过校验，正在启动安装程序。</source>
        <translation>Kestrova Studio %1 is downloaded and verified; starting the installer.</translation>
    </message>
</context>
<context>
    <name>kestrova::DashboardModels</name>
    <message>
        <source>缺少字段 %1。</source>
        <translation>The field %1 is missing.</translation>
    </message>
</context>
<context>
    <name>kestrova::DashboardPageState</name>
    <message>
        <source>本月商品图生成</source>
        <translation>Images this month</translation>
    </message>
    <message>
        <source>场景图与商品图</source>
        <translation>Scenes and product shots</translation>
    </message>
    <message>
        <source>本月文案生成</source>
        <translation>Copy this month</translation>
    </message>
    <message>
        <source>标题、卖点与口播</source>
        <translation>Titles, selling points, scripts</translation>
    </message>
    <message>
        <source>本月海报导出</source>
        <translation>Posters this month</translation>
    </message>
    <message>
        <source>已导出成品海报</source>
        <translation>Finished posters exported</translation>
    </message>
    <message>
        <source>商品数量</source>
        <translation>Products</translation>
    </message>
    <message>
        <source>商品内容工作区</source>
        <translation>Product workspaces</translation>
    </message>
    <message>
        <source>节省工时</source>
        <translation>Hours saved</translation>
    </message>
    <message>
        <source>按月估算运营时间</source>
        <translation>Estimated per month</translation>
    </message>
    <message>
        <source>服务额度</source>
        <translation>Credits</translation>
    </message>
    <message>
        <source>按实际成功任务扣减</source>
        <translation>Charged for successful jobs only</translation>
    </message>
    <message>
        <source>引擎状态正常</source>
        <translation>Engine running normally</translation>
    </message>
</context>
<context>
    <name>kestrova::DownloadsState</name>
    <message>
        <source>暂无可下载的算法生成图片。</source>
        <translation>No generated images to download yet.</translation>
    </message>
    <message numerus="yes">
        <source>已取消保存，已保存 %n 张到“%1”。</source>
        <translation>
            <numerusform>Saving cancelled. %Ln image was saved to “%1”.</numerusform>
            <numerusform>Saving cancelled. %Ln images were saved to “%1”.</numerusform>
        </translation>
    </message>
    <message>
        <source>已保存 %1 张，%2 张下载失败，请重试。</source>
        <translation>%1 saved, %2 failed to download. Please try again.</translation>
    </message>
    <message numerus="yes">
        <source>已保存 %n 张算法生成商品图到“%1”。</source>
        <translation>
            <numerusform>Saved %Ln generated image to “%1”.</numerusform>
            <numerusform>Saved %Ln generated images to “%1”.</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 等</source>
        <translation>%1 and others</translation>
    </message>
    <message>
        <source>已保存 %1 张；%2 张无法按“%3”保存：%4。</source>
        <translation>%1 saved; %2 could not be saved as “%3”: %4.</translation>
    </message>
    <message numerus="yes">
        <source>%1另有 %n 张下载失败，请重试。</source>
        <translation>
            <numerusform>%1 Another %Ln failed to download. Please try again.</numerusform>
            <numerusform>%1 Another %Ln failed to download. Please try again.</numerusform>
        </translation>
    </message>
    <message>
        <source>正在保存</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>选择下载（%1）</source>
        <translation>Download… (%1)</translation>
    </message>
    <message>
        <source>已选 %1/%2 张。确认后选择本地保存位置。</source>
        <translation>%1 of %2 selected. Next, choose where to save them.</translation>
    </message>
    <message>
        <source>正在保存 %1/%2：%3</source>
        <translation>Saving %1 of %2: %3</translation>
    </message>
    <message>
        <source>所选保存文件夹不存在。%1</source>
        <translation>The chosen folder does not exist: %1</translation>
    </message>
    <message>
        <source>选择图片保存位置</source>
        <translation>Choose where to save the image</translation>
    </message>
    <message>
        <source>图片已保存到“%1”。</source>
        <translation>Image saved to “%1”.</translation>
    </message>
    <message>
        <source>算法生成图</source>
        <translation>Generated image</translation>
    </message>
    <message>
        <source>选择批量图片保存位置</source>
        <translation>Choose where to save the images</translation>
    </message>
    <message>
        <source>批量保存完成</source>
        <translation>Images saved</translation>
    </message>
</context>
<context>
    <name>kestrova::Errors</name>
    <message>
        <source>请求失败，请稍后重试。</source>
        <translation>The request failed. Please try again later.</translation>
    </message>
    <message>
        <source>字段 %1 类型错误，应为%2。</source>
        <translation>The field %1 has the wrong type: expected %2.</translation>
    </message>
    <message>
        <source>返回内容类型错误，应为对象。</source>
        <translation>The service&apos;s answer has the wrong type: expected an object.</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>a number</translation>
    </message>
    <message>
        <source>内容层级过深，无法读取。</source>
        <translation>The content is nested too deeply to read.</translation>
    </message>
    <message>
        <source>无法解析的 JSON 内容。</source>
        <translation>The content is not valid JSON.</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>text</translation>
    </message>
    <message>
        <source>整数</source>
        <translation>a whole number</translation>
    </message>
    <message>
        <source>布尔值</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>数组</source>
        <translation>a list</translation>
    </message>
    <message>
        <source>%1 不是 JSON 对象。</source>
        <translation>The %1 is not a JSON object.</translation>
    </message>
    <message>
        <source>服务端返回为空。</source>
        <translation>The service sent an empty answer.</translation>
    </message>
    <message>
        <source>本机账户会话已失效，请稍后重试。</source>
        <translation>Your session on this computer has expired. Please try again later.</translation>
    </message>
    <message>
        <source>刷新本机账户失败。</source>
        <translation>Couldn&apos;t renew your session on this computer.</translation>
    </message>
    <message>
        <source>服务端返回的内容层级过深，无法读取。</source>
        <translation>The service&apos;s answer is nested too deeply to read.</translation>
    </message>
    <message>
        <source>服务端返回的内容过大（超过 %1 MB），已停止接收。</source>
        <translation>The service&apos;s answer was too large (over %1 MB), so receiving stopped.</translation>
    </message>
    <message>
        <source>服务连接失败，请稍后重试。</source>
        <translation>Couldn&apos;t connect to the service. Please try again later.</translation>
    </message>
    <message>
        <source>请求已取消。</source>
        <translation>The request was cancelled.</translation>
    </message>
    <message>
        <source>请求失败（HTTP %1）。</source>
        <translation>The request failed (HTTP %1).</translation>
    </message>
    <message>
        <source>下载内容为空，请稍后重试。</source>
        <translation>The download was empty. Please try again later.</translation>
    </message>
    <message>
        <source>下载失败，请稍后重试。</source>
        <translation>The download failed. Please try again later.</translation>
    </message>
    <message>
        <source>下载已取消。</source>
        <translation>Download cancelled.</translation>
    </message>
    <message>
        <source>下载超时，请稍后重试。</source>
        <translation>The download took too long. Please try again later.</translation>
    </message>
    <message>
        <source>同名文件已存在，未覆盖。</source>
        <translation>A file with the same name already exists and was not replaced.</translation>
    </message>
    <message>
        <source>下载内容过大，已停止下载。</source>
        <translation>The download was too large and was stopped.</translation>
    </message>
    <message>
        <source>下载的文件校验未通过，已删除，请重新下载。</source>
        <translation>The downloaded file failed its check and was deleted. Please download it again.</translation>
    </message>
    <message>
        <source>无法读取要上传的文件。</source>
        <translation>Couldn&apos;t read the file to upload.</translation>
    </message>
    <message>
        <source>无法读取文件「%1」，请确认文件存在且有读取权限。</source>
        <translation>Couldn&apos;t read “%1”. Check that the file exists and that you can read it.</translation>
    </message>
    <message>
        <source>文件「%1」是空的，请重新选择图片。</source>
        <translation>“%1” is empty. Please choose another image.</translation>
    </message>
    <message>
        <source>文件「%1」不是可识别的图片，请选择 PNG、JPEG 或 WebP 图片。</source>
        <translation>“%1” is not an image the program can read. Please choose a PNG, JPEG or WebP image.</translation>
    </message>
    <message>
        <source>无法创建文件，请检查保存位置。</source>
        <translation>Couldn&apos;t create the file. Please check the save location.</translation>
    </message>
    <message>
        <source>写入文件失败，请检查磁盘空间后重试。</source>
        <translation>Couldn&apos;t write the file. Please check the free disk space and try again.</translation>
    </message>
    <message>
        <source>无法保存本机设置。</source>
        <translation>Couldn&apos;t save the settings on this computer.</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>服务会话</source>
        <translation>service session</translation>
    </message>
    <message>
        <source>服务会话缺少令牌。</source>
        <translation>The service session has no token.</translation>
    </message>
    <message>
        <source>健康检查结果</source>
        <translation>health check result</translation>
    </message>
    <message>
        <source>本地记录读取失败，请重试。</source>
        <translation>Couldn&apos;t read the local records. Please try again.</translation>
    </message>
    <message>
        <source>账户会话</source>
        <translation>account session</translation>
    </message>
    <message>
        <source>对象数组</source>
        <translation>a list of objects</translation>
    </message>
    <message>
        <source>返回内容类型错误，应为数组。</source>
        <translation>The service&apos;s answer has the wrong type: expected a list.</translation>
    </message>
    <message>
        <source>上传返回内容类型错误，应为对象。</source>
        <translation>The upload&apos;s answer has the wrong type: expected an object.</translation>
    </message>
    <message>
        <source>下载地址为空</source>
        <translation>The download address is empty.</translation>
    </message>
    <message>
        <source>更新信息</source>
        <translation>update information</translation>
    </message>
    <message>
        <source>额度记录</source>
        <translation>credit record</translation>
    </message>
    <message>
        <source>海报画布</source>
        <translation>poster canvas</translation>
    </message>
</context>
<context>
    <name>kestrova::ExportPreset</name>
    <message>
        <source>宽 %1</source>
        <translation>Width %1</translation>
    </message>
    <message>
        <source>最长边 %1</source>
        <translation>Longest side %1</translation>
    </message>
    <message>
        <source>原始文件</source>
        <translation>Original file</translation>
    </message>
    <message>
        <source>原图</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>淘宝/天猫 主图</source>
        <translation>Taobao/Tmall main image</translation>
    </message>
    <message>
        <source>京东 主图</source>
        <translation>JD main image</translation>
    </message>
    <message>
        <source>拼多多 轮播图</source>
        <translation>Pinduoduo carousel</translation>
    </message>
    <message>
        <source>亚马逊 主图</source>
        <translation>Amazon main image</translation>
    </message>
    <message>
        <source>详情图</source>
        <translation>Detail image</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>Any platform</translation>
    </message>
    <message>
        <source>淘宝/天猫</source>
        <translation>Taobao/Tmall</translation>
    </message>
    <message>
        <source>京东</source>
        <translation>JD</translation>
    </message>
    <message>
        <source>拼多多</source>
        <translation>Pinduoduo</translation>
    </message>
    <message>
        <source>亚马逊</source>
        <translation>Amazon</translation>
    </message>
    <message>
        <source>抖音</source>
        <translation>Douyin</translation>
    </message>
    <message>
        <source>小红书</source>
        <translation>Xiaohongshu</translation>
    </message>
    <message>
        <source>得物</source>
        <translation>Dewu</translation>
    </message>
    <message>
        <source>请填写规格名称。</source>
        <translation>Enter a name for the preset.</translation>
    </message>
    <message>
        <source>规格名称不能超过 %1 个字。</source>
        <translation>The name can be at most %1 characters.</translation>
    </message>
    <message>
        <source>请选择导出格式（JPEG 或 PNG）。</source>
        <translation>Choose a format (JPEG or PNG).</translation>
    </message>
    <message>
        <source>最长边需在 %1 到 %2 像素之间。</source>
        <translation>The longest side must be between %1 and %2 pixels.</translation>
    </message>
    <message>
        <source>宽度需在 %1 到 %2 像素之间。</source>
        <translation>The width must be between %1 and %2 pixels.</translation>
    </message>
    <message>
        <source>高度需在 %1 到 %2 像素之间。</source>
        <translation>The height must be between %1 and %2 pixels.</translation>
    </message>
    <message>
        <source>最小尺寸需在 %1 像素到 %2 像素之间。</source>
        <translation>The smallest size must be between %1 and %2 pixels.</translation>
    </message>
    <message>
        <source>JPEG 质量需在 1 到 100 之间，且下限不高于上限。</source>
        <translation>JPEG quality must be between 1 and 100, with the lower bound no higher than the upper.</translation>
    </message>
    <message>
        <source>文件大小上限需在 %1 到 %2 之间。</source>
        <translation>The file size limit must be between %1 and %2.</translation>
    </message>
</context>
<context>
    <name>kestrova::ExportPresets</name>
    <message>
        <source>导出规格未能保存，请重试。</source>
        <translation>The export preset could not be saved. Please try again.</translation>
    </message>
    <message>
        <source>%1 副本</source>
        <translation>%1 copy</translation>
    </message>
    <message>
        <source>背景色请填写 #rrggbb 形式的颜色值。</source>
        <translation>Enter the background colour as #rrggbb.</translation>
    </message>
    <message>
        <source>该导出规格已不存在。</source>
        <translation>This export preset no longer exists.</translation>
    </message>
    <message>
        <source>已有同名的导出规格。</source>
        <translation>An export preset with this name already exists.</translation>
    </message>
    <message>
        <source>内置导出规格不能删除。</source>
        <translation>Built-in export presets cannot be deleted.</translation>
    </message>
</context>
<context>
    <name>kestrova::Files</name>
    <message>
        <source>未命名</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Kestrova商品图</source>
        <translation>Kestrova product image</translation>
    </message>
</context>
<context>
    <name>kestrova::FreedesktopNotifier</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>kestrova::GenerationRules</name>
    <message>
        <source>待选择图片</source>
        <translation>no images chosen</translation>
    </message>
    <message numerus="yes">
        <source>约 %n 分钟</source>
        <translation>
            <numerusform>about %Ln min</numerusform>
            <numerusform>about %Ln min</numerusform>
        </translation>
    </message>
    <message>
        <source>约 %1–%2 分钟</source>
        <translation>about %1–%2 min</translation>
    </message>
    <message>
        <source>每次最多生成 20 张，每种最多 12 张。</source>
        <translation>Up to 20 images per run, and up to 12 of each kind.</translation>
    </message>
    <message>
        <source>主图组</source>
        <translation>Main images</translation>
    </message>
    <message>
        <source>详情页视觉组</source>
        <translation>Detail page visuals</translation>
    </message>
    <message>
        <source>其他生成图</source>
        <translation>Other images</translation>
    </message>
    <message>
        <source>每张均为独立详情视觉：可按认证、工艺、成分、产地、生产、参数或食用主题生成，并单独下载。</source>
        <translation>Each is a standalone detail visual on one theme (certification, craft, ingredients, origin, production, specifications or serving) and downloads on its own.</translation>
    </message>
    <message>
        <source>用于商品列表、主图和卖点展示的视觉素材。</source>
        <translation>Visuals for product listings, main images and selling points.</translation>
    </message>
    <message>
        <source>主参考</source>
        <translation>Main reference</translation>
    </message>
    <message>
        <source>角度 %1</source>
        <translation>Angle %1</translation>
    </message>
    <message>
        <source>去底参考</source>
        <translation>Cutout</translation>
    </message>
    <message>
        <source>刚刚提交</source>
        <translation>Just submitted</translation>
    </message>
    <message>
        <source>已等待 %1s</source>
        <translation>Waiting for %1s</translation>
    </message>
</context>
<context>
    <name>kestrova::GenerationState</name>
    <message>
        <source>白底图</source>
        <translation>White background</translation>
    </message>
    <message>
        <source>默认场景</source>
        <translation>Default scene</translation>
    </message>
    <message>
        <source>任务提交中...</source>
        <translation>Submitting...</translation>
    </message>
    <message>
        <source>任务排队中</source>
        <translation>Queued</translation>
    </message>
    <message numerus="yes">
        <source>生成 %n 张 · %1 点 · %2</source>
        <translation>
            <numerusform>Generate %Ln image · %L1 credits · %2</numerusform>
            <numerusform>Generate %Ln images · %L1 credits · %2</numerusform>
        </translation>
    </message>
    <message>
        <source>生成中 %1%</source>
        <translation>Generating %1%</translation>
    </message>
    <message>
        <source>%1-生成中</source>
        <translation>%1 – generating</translation>
    </message>
    <message numerus="yes">
        <source>自研算法正在生成 %n 张商品图</source>
        <translation>
            <numerusform>The engine is generating %Ln product image</numerusform>
            <numerusform>The engine is generating %Ln product images</numerusform>
        </translation>
    </message>
    <message>
        <source>任务正在提交</source>
        <translation>Submitting the job</translation>
    </message>
    <message>
        <source>封面图</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>该商品已有商品图任务进行中。</source>
        <translation>This product already has an image job running.</translation>
    </message>
    <message>
        <source>请先上传一张商品原图。</source>
        <translation>Upload a product photo first.</translation>
    </message>
    <message>
        <source>请至少选择生成 1 张商品图。</source>
        <translation>Choose at least 1 image to generate.</translation>
    </message>
    <message>
        <source>服务额度不足：本次预计消耗 %1 点，当前剩余 %2 点。</source>
        <translation>Not enough credits: this run needs about %L1 credits and %L2 credits are left.</translation>
    </message>
    <message>
        <source>详情单图</source>
        <translation>Detail image</translation>
    </message>
    <message>
        <source>商品图生成完成</source>
        <translation>Product images ready</translation>
    </message>
    <message>
        <source>商品图生成失败</source>
        <translation>Product images failed</translation>
    </message>
    <message>
        <source>任务已取消，未扣除服务额度。</source>
        <translation>Job cancelled; no credits were charged.</translation>
    </message>
    <message>
        <source>已生成 %1/%2 张候选图。</source>
        <translation>Generated %1 of %2 images.</translation>
    </message>
    <message numerus="yes">
        <source>已生成 %n 张候选图。</source>
        <translation>
            <numerusform>Generated %Ln image.</numerusform>
            <numerusform>Generated %Ln images.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kestrova::ImageExport</name>
    <message>
        <source>图片尺寸过大，无法按导出规格处理。</source>
        <translation>The image is too large to export with this preset.</translation>
    </message>
    <message>
        <source>无法在 %1 内保存为 %2 × %3，请选择其他导出规格。</source>
        <translation>Cannot save as %2 × %3 within %1. Choose another export preset.</translation>
    </message>
    <message>
        <source>图片无法读取，未能按导出规格保存。</source>
        <translation>The image could not be read, so it was not saved with the preset.</translation>
    </message>
</context>
<context>
    <name>kestrova::JobStatus</name>
    <message>
        <source>排队中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>部分完成</source>
        <translation>Partly done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>kestrova::JobsPageState</name>
    <message>
        <source>开始时间：%1</source>
        <translation>Started: %1</translation>
    </message>
    <message>
        <source>等待开始</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>running</translation>
    </message>
    <message>
        <source>尚未开始</source>
        <translation>not started</translation>
    </message>
    <message>
        <source>结束时间：%1</source>
        <translation>Ended: %1</translation>
    </message>
    <message>
        <source>未命名商品</source>
        <translation>Unnamed product</translation>
    </message>
    <message>
        <source>任务已取消，不会扣除服务额度。</source>
        <translation>Job cancelled; no credits are charged.</translation>
    </message>
    <message>
        <source>yyyy-MM-dd HH:mm:ss</source>
        <comment>date and time format</comment>
        <translation>d MMM yyyy, HH:mm:ss</translation>
    </message>
    <message numerus="yes">
        <source>%n 条任务记录</source>
        <translation>
            <numerusform>%Ln job</numerusform>
            <numerusform>%Ln jobs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kestrova::LaunchPageState</name>
    <message>
        <source>%1s 后重试</source>
        <translation>Retry in %1 s</translation>
    </message>
    <message>
        <source>重新发送</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>验证码已发送，请查看短信。验证码在有效期内可直接登录。</source>
        <translation>Code sent. Check your messages; you can sign in with it while it is valid.</translation>
    </message>
    <message>
        <source>请稍后重试。</source>
        <translation>Please try again later.</translation>
    </message>
</context>
<context>
    <name>kestrova::LibraryState</name>
    <message numerus="yes">
        <source>每次只生成 1 张。自研算法会把商品原图、所选比例、文字素材和场景模板融合为独立商业视觉；当前已选择 %n 项商品资料。</source>
        <translation>
            <numerusform>One image per run. The engine blends the product photos, chosen ratio, text materials and scene template into a standalone commercial visual; %Ln product detail is chosen.</numerusform>
            <numerusform>One image per run. The engine blends the product photos, chosen ratio, text materials and scene template into a standalone commercial visual; %Ln product details are chosen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>共 %n 张 · %1 · %2 点 · 余额 %3</source>
        <translation>
            <numerusform>%Ln image · %1 · %L2 credits · %L3 credits left</numerusform>
            <numerusform>%Ln images · %1 · %L2 credits · %L3 credits left</numerusform>
        </translation>
    </message>
    <message>
        <source>请先选择一个商品。</source>
        <translation>Choose a product first.</translation>
    </message>
    <message>
        <source>已启用白底图模式，其他出图配置已关闭。</source>
        <translation>White background mode is on; the other output settings are off.</translation>
    </message>
    <message>
        <source>已选择模板：%1</source>
        <translation>Template chosen: %1</translation>
    </message>
    <message>
        <source>最多保留 8 条图片文字。</source>
        <translation>You can keep up to 8 text materials.</translation>
    </message>
    <message>
        <source>服务额度不足，算法生成文字素材需要 3 点。</source>
        <translation>Not enough credits: generating text materials costs 3 credits.</translation>
    </message>
    <message>
        <source>每次最多选择 3 张图片素材。</source>
        <translation>You can tick up to 3 image materials at a time.</translation>
    </message>
</context>
<context>
    <name>kestrova::LocalDatabase</name>
    <message>
        <source>本地保存记录文件无法读取，已另存为“%1”，并新建了记录文件。</source>
        <translation>The local record of saved files couldn&apos;t be read. It was kept as “%1” and a new one was started.</translation>
    </message>
</context>
<context>
    <name>kestrova::MaterialsPageState</name>
    <message>
        <source>选择素材图片</source>
        <translation>Choose material images</translation>
    </message>
    <message>
        <source>未选择图片。</source>
        <translation>No image chosen.</translation>
    </message>
    <message>
        <source>素材上传成功。</source>
        <translation>Material uploaded.</translation>
    </message>
    <message>
        <source>%1 个可复用素材</source>
        <translation>%1 reusable materials</translation>
    </message>
    <message>
        <source>上传中...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>上传素材</source>
        <translation>Upload material</translation>
    </message>
</context>
<context>
    <name>kestrova::OriginalsState</name>
    <message>
        <source>上传商品图（%1/%2）</source>
        <translation>Upload photos (%1/%2)</translation>
    </message>
    <message>
        <source>请先创建并选择一个商品。</source>
        <translation>Create and choose a product first.</translation>
    </message>
    <message>
        <source>只能拖入本机的图片文件（PNG、JPEG 或 WebP）。</source>
        <translation>Only image files on this computer (PNG, JPEG or WebP) can be dropped here.</translation>
    </message>
    <message>
        <source>最多上传 4 张商品原图，请先删除不需要的图片。</source>
        <translation>A product takes up to 4 photos. Delete one you no longer need first.</translation>
    </message>
    <message numerus="yes">
        <source>选择商品原图（最多 %n 张）</source>
        <translation>
            <numerusform>Choose a product photo (up to %Ln)</numerusform>
            <numerusform>Choose product photos (up to %Ln)</numerusform>
        </translation>
    </message>
    <message>
        <source>未选择图片。</source>
        <translation>No image chosen.</translation>
    </message>
    <message>
        <source>未读取到图片路径，请重试。</source>
        <translation>Could not read where the image is. Please try again.</translation>
    </message>
    <message numerus="yes">
        <source>当前还可上传 %n 张，请重新选择。</source>
        <translation>
            <numerusform>You can upload %Ln more photo. Please choose again.</numerusform>
            <numerusform>You can upload %Ln more photos. Please choose again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已上传 %n 张商品原图。</source>
        <translation>
            <numerusform>Uploaded %Ln product photo.</numerusform>
            <numerusform>Uploaded %Ln product photos.</numerusform>
        </translation>
    </message>
    <message>
        <source>已设为商品主参考图。</source>
        <translation>Set as the main reference.</translation>
    </message>
    <message>
        <source>商品原图已删除。</source>
        <translation>Product photo deleted.</translation>
    </message>
    <message>
        <source>删除已生成商品图</source>
        <translation>Delete generated image</translation>
    </message>
    <message>
        <source>确认删除 %1 吗？</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>已删除生成图片。</source>
        <translation>Generated image deleted.</translation>
    </message>
    <message>
        <source>去底完成。</source>
        <translation>Background removed.</translation>
    </message>
    <message>
        <source>选择商品 Logo</source>
        <translation>Choose a product logo</translation>
    </message>
    <message>
        <source>选择创作图片素材</source>
        <translation>Choose an image material</translation>
    </message>
    <message>
        <source>商品 Logo 已加入当前商品素材库。</source>
        <translation>Logo added to this product&apos;s materials.</translation>
    </message>
    <message>
        <source>图片素材已加入当前商品素材库。</source>
        <translation>Image added to this product&apos;s materials.</translation>
    </message>
</context>
<context>
    <name>kestrova::PosterEditorPageState</name>
    <message>
        <source>操作失败，请稍后重试。</source>
        <translation>Something went wrong. Please try again later.</translation>
    </message>
    <message>
        <source>算法生成中</source>
        <translation>Generating</translation>
    </message>
    <message>
        <source>算法生成 · 9 点（余 %1）</source>
        <translation>Generate · 9 credits (%1 left)</translation>
    </message>
    <message>
        <source>默认随机：自研算法会根据商品、海报类型和文案选择最适合的画面方向。</source>
        <translation>Random by default: the engine picks the direction that best suits the product, poster type and copy.</translation>
    </message>
    <message>
        <source>画面方向会作为算法整图设计的构图与背景依据。</source>
        <translation>The engine builds the composition and background of the whole poster on this direction.</translation>
    </message>
    <message>
        <source>未命名文案方案</source>
        <translation>Untitled copy</translation>
    </message>
    <message>
        <source>服务额度不足，生成海报文案需要 3 点。</source>
        <translation>Not enough credits: poster copy costs 3 credits.</translation>
    </message>
    <message>
        <source>算法生成海报文案已填入右侧内容。</source>
        <translation>The generated poster copy is filled in on the right.</translation>
    </message>
    <message>
        <source>请先选择商品和海报类型。</source>
        <translation>Choose a product and a poster type first.</translation>
    </message>
    <message>
        <source>海报草稿已保存。</source>
        <translation>Poster draft saved.</translation>
    </message>
    <message>
        <source>服务额度不足，生成一张海报需要 9 点。</source>
        <translation>Not enough credits: a poster costs 9 credits.</translation>
    </message>
    <message>
        <source>请选择海报类型和一张商品图后再生成。</source>
        <translation>Choose a poster type and a product image, then generate.</translation>
    </message>
    <message>
        <source>已展示此前生成的算法海报。</source>
        <translation>Showing the poster generated earlier.</translation>
    </message>
    <message>
        <source>算法生成海报已完成，已消耗 9 点服务额度。</source>
        <translation>Poster generated; 9 credits used.</translation>
    </message>
    <message>
        <source>请先完成一次算法生成海报任务。</source>
        <translation>Generate a poster first.</translation>
    </message>
    <message>
        <source>保存算法生成海报</source>
        <translation>Save generated poster</translation>
    </message>
    <message>
        <source>算法生成海报已保存。</source>
        <translation>Generated poster saved.</translation>
    </message>
    <message>
        <source>商品海报</source>
        <translation>Product poster</translation>
    </message>
    <message>
        <source>%1-算法生成</source>
        <translation>%1-generated</translation>
    </message>
</context>
<context>
    <name>kestrova::PosterModel</name>
    <message>
        <source>让好产品被看见</source>
        <translation>Let great products be seen</translation>
    </message>
    <message>
        <source>为日常生活带来更好的体验</source>
        <translation>A better experience, every day</translation>
    </message>
    <message>
        <source>品质设计 · 简单好用</source>
        <translation>Quality design · Easy to use</translation>
    </message>
    <message>
        <source>新品上市</source>
        <translation>New arrival</translation>
    </message>
    <message>
        <source>立即了解</source>
        <translation>Learn more</translation>
    </message>
    <message>
        <source>立即抢购</source>
        <translation>Buy now</translation>
    </message>
    <message>
        <source>参与活动</source>
        <translation>Join in</translation>
    </message>
    <message>
        <source>大字活动信息、强对比色彩与抢购气氛。</source>
        <translation>Bold offer text, high-contrast colour and a sense of urgency.</translation>
    </message>
    <message>
        <source>主题场景、品牌故事与清晰行动引导。</source>
        <translation>Themed scenes, brand story and a clear call to action.</translation>
    </message>
    <message>
        <source>商品主角化、质感布光与新品发布感。</source>
        <translation>The product as the star, refined lighting and a launch feel.</translation>
    </message>
    <message>
        <source>随机 · 由自研算法自主构图</source>
        <translation>Random · composed by our own algorithm</translation>
    </message>
    <message>
        <source>品牌广告舞台</source>
        <translation>Brand ad stage</translation>
    </message>
    <message>
        <source>真实生活场景</source>
        <translation>Real-life scene</translation>
    </message>
    <message>
        <source>自然产地叙事</source>
        <translation>Natural origin story</translation>
    </message>
    <message>
        <source>未来感装置</source>
        <translation>Futuristic installation</translation>
    </message>
    <message>
        <source>极简高级画面</source>
        <translation>Minimal and premium</translation>
    </message>
</context>
<context>
    <name>kestrova::ProductCopyPageState</name>
    <message>
        <source>小红书</source>
        <translation>Xiaohongshu</translation>
    </message>
    <message>
        <source>抖音</source>
        <translation>Douyin</translation>
    </message>
    <message>
        <source>淘宝</source>
        <translation>Taobao</translation>
    </message>
    <message>
        <source>天猫</source>
        <translation>Tmall</translation>
    </message>
    <message>
        <source>京东</source>
        <translation>JD</translation>
    </message>
    <message>
        <source>拼多多</source>
        <translation>Pinduoduo</translation>
    </message>
    <message>
        <source>得物</source>
        <translation>Dewu</translation>
    </message>
    <message>
        <source>亚马逊</source>
        <translation>Amazon</translation>
    </message>
    <message>
        <source>快手</source>
        <translation>Kuaishou</translation>
    </message>
    <message>
        <source>视频号</source>
        <translation>WeChat Channels</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>3 秒 Hook</source>
        <translation>3-second hook</translation>
    </message>
    <message>
        <source>海报内容</source>
        <translation>Poster text</translation>
    </message>
    <message>
        <source>短文案</source>
        <translation>Short copy</translation>
    </message>
    <message>
        <source>短视频脚本</source>
        <translation>Short video script</translation>
    </message>
    <message>
        <source>分镜脚本</source>
        <translation>Storyboard</translation>
    </message>
    <message>
        <source>直播口播</source>
        <translation>Live-stream script</translation>
    </message>
    <message>
        <source>小红书笔记</source>
        <translation>Xiaohongshu note</translation>
    </message>
    <message>
        <source>抖音文案</source>
        <translation>Douyin copy</translation>
    </message>
    <message>
        <source>评论引导</source>
        <translation>Comment prompts</translation>
    </message>
    <message>
        <source>私域话术</source>
        <translation>Private-channel script</translation>
    </message>
    <message>
        <source>风险提示</source>
        <translation>Risk notes</translation>
    </message>
    <message>
        <source>关键词</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>等待内容生成</source>
        <translation>Waiting for content</translation>
    </message>
    <message>
        <source>历史方案</source>
        <translation>Earlier set</translation>
    </message>
    <message>
        <source>当前策略：%1 · %2</source>
        <translation>Strategy: %1 · %2</translation>
    </message>
    <message>
        <source>正在生成方案...</source>
        <translation>Generating...</translation>
    </message>
    <message>
        <source>生成文案方案（5 点）</source>
        <translation>Generate copy (5 credits)</translation>
    </message>
    <message>
        <source>文案详情</source>
        <translation>Copy details</translation>
    </message>
    <message>
        <source>生成于 %1</source>
        <translation>Generated %1</translation>
    </message>
    <message>
        <source>未命名方案</source>
        <translation>Untitled set</translation>
    </message>
    <message>
        <source>暂无内容</source>
        <translation>Nothing yet</translation>
    </message>
    <message>
        <source>服务额度不足，生成一套商品文案需要 5 点。</source>
        <translation>Not enough credits: a set of product copy costs 5 credits.</translation>
    </message>
    <message>
        <source>文案方案已生成。</source>
        <translation>Copy generated.</translation>
    </message>
    <message>
        <source>搜索转化</source>
        <translation>Search conversion</translation>
    </message>
    <message>
        <source>内容种草</source>
        <translation>Content seeding</translation>
    </message>
    <message>
        <source>真实体验</source>
        <translation>Real experience</translation>
    </message>
    <message>
        <source>高端品牌</source>
        <translation>Premium brand</translation>
    </message>
    <message>
        <source>MM-dd HH:mm</source>
        <comment>date and time format</comment>
        <translation>d MMM, HH:mm</translation>
    </message>
</context>
<context>
    <name>kestrova::ProductImageOptions</name>
    <message>
        <source>主视觉图</source>
        <translation>Main visual</translation>
    </message>
    <message>
        <source>商品主卖点的高质感电商视觉，自动补全合理场景</source>
        <translation>A polished e-commerce visual of the product&apos;s main selling point, with a fitting scene filled in</translation>
    </message>
    <message>
        <source>白底图</source>
        <translation>White background</translation>
    </message>
    <message>
        <source>白底主图，多角度呈现商品细节</source>
        <translation>A main image on white that shows the product&apos;s details from several angles</translation>
    </message>
    <message>
        <source>场景图</source>
        <translation>Lifestyle scene</translation>
    </message>
    <message>
        <source>展示商品的生活使用场景和人物搭配</source>
        <translation>The product in everyday use, with people</translation>
    </message>
    <message>
        <source>卖点图</source>
        <translation>Selling point</translation>
    </message>
    <message>
        <source>用算法生成标题与商品视觉突出核心卖点与细节</source>
        <translation>A generated headline and visual that bring out the key selling points and details</translation>
    </message>
    <message>
        <source>质感细节</source>
        <translation>Texture detail</translation>
    </message>
    <message>
        <source>突出材质、纹理、工艺、食物层次等局部细节</source>
        <translation>Close-ups of material, texture, craft, the layers of food and other details</translation>
    </message>
    <message>
        <source>真实使用</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>生成符合真实世界逻辑的使用动作或使用状态</source>
        <translation>Realistic actions or states of the product in use</translation>
    </message>
    <message>
        <source>详情叙事</source>
        <translation>Detail story</translation>
    </message>
    <message>
        <source>生成可用于详情页编排的场景化视觉模块</source>
        <translation>Scene-based visual blocks for laying out a detail page</translation>
    </message>
    <message>
        <source>智能匹配</source>
        <translation>Smart match</translation>
    </message>
    <message>
        <source>根据商品自动匹配适合的图片种类</source>
        <translation>Picks the kinds of image that suit the product</translation>
    </message>
    <message>
        <source>淘宝</source>
        <translation>Taobao</translation>
    </message>
    <message>
        <source>高识别度商品主视觉与连贯详情表达</source>
        <translation>Instantly recognisable main visuals and consistent detail pages</translation>
    </message>
    <message>
        <source>天猫</source>
        <translation>Tmall</translation>
    </message>
    <message>
        <source>高级品牌摄影与精致留白</source>
        <translation>Premium brand photography with refined white space</translation>
    </message>
    <message>
        <source>京东</source>
        <translation>JD</translation>
    </message>
    <message>
        <source>真实可信、细节清楚的专业商品摄影</source>
        <translation>Trustworthy professional product photography with clear detail</translation>
    </message>
    <message>
        <source>拼多多</source>
        <translation>Pinduoduo</translation>
    </message>
    <message>
        <source>明快直接、商品和使用利益清晰</source>
        <translation>Bright and direct, with the product and its benefits clear</translation>
    </message>
    <message>
        <source>抖音</source>
        <translation>Douyin</translation>
    </message>
    <message>
        <source>强第一眼吸引力的内容化商品视觉</source>
        <translation>Content-style product visuals that grab attention at first glance</translation>
    </message>
    <message>
        <source>小红书</source>
        <translation>Xiaohongshu</translation>
    </message>
    <message>
        <source>自然生活方式与真实分享感</source>
        <translation>Natural lifestyle scenes that feel genuinely shared</translation>
    </message>
    <message>
        <source>得物</source>
        <translation>Dewu</translation>
    </message>
    <message>
        <source>潮流编辑感与材质细节表现</source>
        <translation>A trend-led editorial look with material detail</translation>
    </message>
    <message>
        <source>亚马逊</source>
        <translation>Amazon</translation>
    </message>
    <message>
        <source>干净专业的商品展示与场景补充</source>
        <translation>Clean, professional product shots with supporting scenes</translation>
    </message>
    <message>
        <source>竖屏优先、真实使用的强镜头感</source>
        <translation>Vertical first, with strong camera work of real use</translation>
    </message>
    <message>
        <source>真实生活场景的社交广告视觉</source>
        <translation>Social ad visuals set in real life</translation>
    </message>
    <message>
        <source>方图</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>商品卡</source>
        <translation>Product card</translation>
    </message>
    <message>
        <source>信息流</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>竖版视频</source>
        <translation>Vertical video</translation>
    </message>
    <message>
        <source>横版横幅</source>
        <translation>Landscape banner</translation>
    </message>
    <message>
        <source>封面图</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>1 张</source>
        <translation>1 image</translation>
    </message>
    <message>
        <source>用于商品列表和首屏的核心主视觉</source>
        <translation>The key visual for product listings and the first screen</translation>
    </message>
    <message>
        <source>详情单图</source>
        <translation>Detail image</translation>
    </message>
    <message>
        <source>按一个详情主题生成一张高冲击、高质感的独立详情视觉</source>
        <translation>One striking, polished standalone visual on a single detail theme</translation>
    </message>
    <message>
        <source>顶部轮播图</source>
        <translation>Top carousel</translation>
    </message>
    <message>
        <source>3 张</source>
        <translation>3 images</translation>
    </message>
    <message>
        <source>商品/包装展示、高冲击核心视觉、丰富情境视觉各 1 张</source>
        <translation>One each: a product or packaging shot, a striking key visual and a rich scene</translation>
    </message>
    <message>
        <source>品牌信息</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>已确认卖点</source>
        <translation>Confirmed selling points</translation>
    </message>
    <message>
        <source>材质/核心成分</source>
        <translation>Material / key ingredients</translation>
    </message>
    <message>
        <source>目标人群</source>
        <translation>Target audience</translation>
    </message>
    <message>
        <source>使用场景</source>
        <translation>Usage scenarios</translation>
    </message>
    <message>
        <source>商品故事/补充说明</source>
        <translation>Product story / notes</translation>
    </message>
    <message>
        <source>产地/溯源信息</source>
        <translation>Origin / traceability</translation>
    </message>
    <message>
        <source>工艺/生产流程</source>
        <translation>Craft / production</translation>
    </message>
    <message>
        <source>包装/到手信息</source>
        <translation>Packaging / contents</translation>
    </message>
    <message>
        <source>Logo 展示要求</source>
        <translation>Logo placement</translation>
    </message>
    <message>
        <source>品牌标准色</source>
        <translation>Brand colours</translation>
    </message>
    <message>
        <source>品牌视觉调性</source>
        <translation>Visual tone</translation>
    </message>
    <message>
        <source>证书信息</source>
        <translation>Certificates</translation>
    </message>
    <message>
        <source>检测信息</source>
        <translation>Test results</translation>
    </message>
    <message>
        <source>奖项信息</source>
        <translation>Awards</translation>
    </message>
    <message>
        <source>授权标志</source>
        <translation>Licence marks</translation>
    </message>
</context>
<context>
    <name>kestrova::ProductImagesPageState</name>
    <message>
        <source>“%1”：%2</source>
        <translation>“%1”: %2</translation>
    </message>
</context>
<context>
    <name>kestrova::ProjectsPageState</name>
    <message>
        <source>Logo 展示要求</source>
        <translation>Logo placement</translation>
    </message>
    <message>
        <source>例如：右下角保留上传的品牌标识；需要精确图形时请将 Logo 随商品原图上传</source>
        <translation>e.g. keep the uploaded logo at the bottom right; for an exact mark, upload the logo with the product photos</translation>
    </message>
    <message>
        <source>品牌标准色</source>
        <translation>Brand colours</translation>
    </message>
    <message>
        <source>例如：松石绿 #0F766E</source>
        <translation>e.g. turquoise #0F766E</translation>
    </message>
    <message>
        <source>品牌视觉调性</source>
        <translation>Visual tone</translation>
    </message>
    <message>
        <source>例如：高端</source>
        <translation>e.g. premium</translation>
    </message>
    <message>
        <source>产地/溯源信息</source>
        <translation>Origin / traceability</translation>
    </message>
    <message>
        <source>例如：内蒙古乌兰察布；仅填写已确认的产地或来源信息</source>
        <translation>e.g. Ulanqab, Inner Mongolia; only a confirmed origin or source</translation>
    </message>
    <message>
        <source>工艺/生产流程</source>
        <translation>Craft / production</translation>
    </message>
    <message>
        <source>例如：低温物理压榨；仅填写已确认的制作或加工信息</source>
        <translation>e.g. cold-pressed; only confirmed production details</translation>
    </message>
    <message>
        <source>包装/到手信息</source>
        <translation>Packaging / contents</translation>
    </message>
    <message>
        <source>例如：500ml 深色玻璃瓶；仅填写实际包装和随附内容</source>
        <translation>e.g. 500 ml dark glass bottle; only the actual packaging and contents</translation>
    </message>
    <message>
        <source>证书信息</source>
        <translation>Certificates</translation>
    </message>
    <message>
        <source>例如：有机认证（仅填写已确认资料）</source>
        <translation>e.g. organic certified (confirmed only)</translation>
    </message>
    <message>
        <source>检测信息</source>
        <translation>Test results</translation>
    </message>
    <message>
        <source>例如：第三方检测合格（仅填写已确认资料）</source>
        <translation>e.g. passed third-party testing (confirmed only)</translation>
    </message>
    <message>
        <source>奖项信息</source>
        <translation>Awards</translation>
    </message>
    <message>
        <source>例如：年度设计奖（仅填写已确认资料）</source>
        <translation>e.g. design award of the year (confirmed only)</translation>
    </message>
    <message>
        <source>授权标志</source>
        <translation>Licence marks</translation>
    </message>
    <message>
        <source>例如：官方授权标志（仅填写已确认资料）</source>
        <translation>e.g. official licence mark (confirmed only)</translation>
    </message>
    <message>
        <source>创建中...</source>
        <translation>Creating...</translation>
    </message>
    <message>
        <source>创建商品</source>
        <translation>Create product</translation>
    </message>
    <message>
        <source>生成中</source>
        <translation>Generating</translation>
    </message>
    <message>
        <source>算法生成 4 条 · 3 点</source>
        <translation>Suggest 4 · 3 credits</translation>
    </message>
    <message>
        <source>未分类</source>
        <translation>Uncategorised</translation>
    </message>
    <message>
        <source>请先填写商品名称。</source>
        <translation>Enter the product name first.</translation>
    </message>
    <message>
        <source>请选择一级类目和细分类目。</source>
        <translation>Choose a category and a subcategory.</translation>
    </message>
    <message>
        <source>商品已创建。</source>
        <translation>Product created.</translation>
    </message>
    <message>
        <source>请先填写商品名称并选择类目，再生成卖点。</source>
        <translation>Enter the product name and choose its category before suggesting selling points.</translation>
    </message>
    <message>
        <source>服务额度不足，算法生成卖点需要 3 点。</source>
        <translation>Not enough credits: suggesting selling points costs 3 credits.</translation>
    </message>
    <message>
        <source>最多保留 6 条卖点。</source>
        <translation>Keep at most 6 selling points.</translation>
    </message>
    <message>
        <source>每类资料最多保留 6 条。</source>
        <translation>Keep at most 6 items of each kind.</translation>
    </message>
    <message>
        <source>国潮</source>
        <translation>Guochao</translation>
    </message>
    <message>
        <source>自然</source>
        <translation>Natural</translation>
    </message>
    <message>
        <source>高端</source>
        <translation>Premium</translation>
    </message>
    <message>
        <source>食品饮料</source>
        <translation>Food &amp; drinks</translation>
    </message>
    <message>
        <source>休闲食品</source>
        <translation>Snacks</translation>
    </message>
    <message>
        <source>烘焙糕点</source>
        <translation>Bakery &amp; pastries</translation>
    </message>
    <message>
        <source>粮油调味</source>
        <translation>Grains, oils &amp; seasonings</translation>
    </message>
    <message>
        <source>生鲜食品</source>
        <translation>Fresh food</translation>
    </message>
    <message>
        <source>水果蔬菜</source>
        <translation>Fruit &amp; vegetables</translation>
    </message>
    <message>
        <source>茶咖饮品</source>
        <translation>Tea, coffee &amp; drinks</translation>
    </message>
    <message>
        <source>营养滋补</source>
        <translation>Nutrition &amp; tonics</translation>
    </message>
    <message>
        <source>家用电器</source>
        <translation>Home appliances</translation>
    </message>
    <message>
        <source>厨房电器</source>
        <translation>Kitchen appliances</translation>
    </message>
    <message>
        <source>生活电器</source>
        <translation>Household appliances</translation>
    </message>
    <message>
        <source>大家电</source>
        <translation>Large appliances</translation>
    </message>
    <message>
        <source>个护健康</source>
        <translation>Personal care &amp; health</translation>
    </message>
    <message>
        <source>智能家居</source>
        <translation>Smart home</translation>
    </message>
    <message>
        <source>数码办公</source>
        <translation>Electronics &amp; office</translation>
    </message>
    <message>
        <source>手机通讯</source>
        <translation>Phones</translation>
    </message>
    <message>
        <source>电脑办公</source>
        <translation>Computers &amp; office</translation>
    </message>
    <message>
        <source>数码配件</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>摄影摄像</source>
        <translation>Cameras</translation>
    </message>
    <message>
        <source>影音娱乐</source>
        <translation>Audio &amp; video</translation>
    </message>
    <message>
        <source>美妆个护</source>
        <translation>Beauty &amp; personal care</translation>
    </message>
    <message>
        <source>护肤</source>
        <translation>Skincare</translation>
    </message>
    <message>
        <source>彩妆</source>
        <translation>Makeup</translation>
    </message>
    <message>
        <source>洗护发</source>
        <translation>Hair care</translation>
    </message>
    <message>
        <source>香水香氛</source>
        <translation>Fragrance</translation>
    </message>
    <message>
        <source>个人护理</source>
        <translation>Personal care</translation>
    </message>
    <message>
        <source>服饰鞋包</source>
        <translation>Clothing, shoes &amp; bags</translation>
    </message>
    <message>
        <source>女装</source>
        <translation>Women’s clothing</translation>
    </message>
    <message>
        <source>男装</source>
        <translation>Men’s clothing</translation>
    </message>
    <message>
        <source>内衣家居服</source>
        <translation>Underwear &amp; loungewear</translation>
    </message>
    <message>
        <source>女鞋</source>
        <translation>Women’s shoes</translation>
    </message>
    <message>
        <source>男鞋</source>
        <translation>Men’s shoes</translation>
    </message>
    <message>
        <source>箱包配件</source>
        <translation>Bags &amp; accessories</translation>
    </message>
    <message>
        <source>母婴玩具</source>
        <translation>Baby, kids &amp; toys</translation>
    </message>
    <message>
        <source>婴童服饰</source>
        <translation>Baby &amp; kids’ clothing</translation>
    </message>
    <message>
        <source>喂养洗护</source>
        <translation>Feeding &amp; baby care</translation>
    </message>
    <message>
        <source>玩具乐器</source>
        <translation>Toys &amp; instruments</translation>
    </message>
    <message>
        <source>童车童床</source>
        <translation>Strollers &amp; cots</translation>
    </message>
    <message>
        <source>孕产用品</source>
        <translation>Maternity</translation>
    </message>
    <message>
        <source>家居家装</source>
        <translation>Home &amp; renovation</translation>
    </message>
    <message>
        <source>家具</source>
        <translation>Furniture</translation>
    </message>
    <message>
        <source>家纺</source>
        <translation>Home textiles</translation>
    </message>
    <message>
        <source>厨具餐具</source>
        <translation>Cookware &amp; tableware</translation>
    </message>
    <message>
        <source>灯具</source>
        <translation>Lighting</translation>
    </message>
    <message>
        <source>收纳清洁</source>
        <translation>Storage &amp; cleaning</translation>
    </message>
    <message>
        <source>装修建材</source>
        <translation>Building materials</translation>
    </message>
    <message>
        <source>运动户外</source>
        <translation>Sports &amp; outdoors</translation>
    </message>
    <message>
        <source>运动服饰</source>
        <translation>Sportswear</translation>
    </message>
    <message>
        <source>运动鞋包</source>
        <translation>Sports shoes &amp; bags</translation>
    </message>
    <message>
        <source>健身器材</source>
        <translation>Fitness equipment</translation>
    </message>
    <message>
        <source>骑行装备</source>
        <translation>Cycling gear</translation>
    </message>
    <message>
        <source>露营户外</source>
        <translation>Camping &amp; outdoors</translation>
    </message>
    <message>
        <source>汽车用品</source>
        <translation>Car supplies</translation>
    </message>
    <message>
        <source>车载电器</source>
        <translation>In-car electronics</translation>
    </message>
    <message>
        <source>美容清洗</source>
        <translation>Car care &amp; cleaning</translation>
    </message>
    <message>
        <source>汽车内饰</source>
        <translation>Car interior</translation>
    </message>
    <message>
        <source>汽车改装</source>
        <translation>Car modification</translation>
    </message>
    <message>
        <source>摩托装备</source>
        <translation>Motorcycle gear</translation>
    </message>
    <message>
        <source>宠物生活</source>
        <translation>Pets</translation>
    </message>
    <message>
        <source>宠物主粮</source>
        <translation>Pet food</translation>
    </message>
    <message>
        <source>宠物零食</source>
        <translation>Pet treats</translation>
    </message>
    <message>
        <source>宠物用品</source>
        <translation>Pet supplies</translation>
    </message>
    <message>
        <source>宠物护理</source>
        <translation>Pet care</translation>
    </message>
    <message>
        <source>珠宝礼品</source>
        <translation>Jewellery &amp; gifts</translation>
    </message>
    <message>
        <source>珠宝饰品</source>
        <translation>Jewellery</translation>
    </message>
    <message>
        <source>钟表</source>
        <translation>Watches &amp; clocks</translation>
    </message>
    <message>
        <source>礼品文创</source>
        <translation>Gifts &amp; creative goods</translation>
    </message>
    <message>
        <source>鲜花绿植</source>
        <translation>Flowers &amp; plants</translation>
    </message>
    <message>
        <source>图书文具</source>
        <translation>Books &amp; stationery</translation>
    </message>
    <message>
        <source>图书音像</source>
        <translation>Books &amp; media</translation>
    </message>
    <message>
        <source>文具用品</source>
        <translation>Stationery</translation>
    </message>
    <message>
        <source>乐器配件</source>
        <translation>Instrument accessories</translation>
    </message>
</context>
<context>
    <name>kestrova::QtFileDialogs</name>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.webp)</translation>
    </message>
</context>
<context>
    <name>kestrova::SavedFilesPageState</name>
    <message>
        <source>文件已移动或删除。</source>
        <translation>The file has been moved or deleted.</translation>
    </message>
    <message>
        <source>全部平台</source>
        <translation>All platforms</translation>
    </message>
    <message>
        <source>全部类型</source>
        <translation>All kinds</translation>
    </message>
    <message>
        <source>商品图</source>
        <translation>Product image</translation>
    </message>
    <message>
        <source>海报</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>全部时间</source>
        <translation>Any time</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>最近 7 天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>最近 30 天</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>开始日期格式不正确，请按 yyyy-MM-dd 填写，例如 2026-12-16。</source>
        <translation>The start date is not valid. Use yyyy-MM-dd, for example 2026-12-16.</translation>
    </message>
    <message>
        <source>结束日期格式不正确，请按 yyyy-MM-dd 填写，例如 2026-12-16。</source>
        <translation>The end date is not valid. Use yyyy-MM-dd, for example 2026-12-16.</translation>
    </message>
    <message>
        <source>结束日期不能早于开始日期。</source>
        <translation>The end date cannot be before the start date.</translation>
    </message>
    <message>
        <source>没有符合条件的记录。</source>
        <translation>No records match.</translation>
    </message>
    <message>
        <source>还没有保存记录。在工作台保存图片或海报后会记录在这里。</source>
        <translation>No saved files yet. Images and posters you save from the workbenches are listed here.</translation>
    </message>
    <message>
        <source>无法打开该文件。</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <source>无法打开所在文件夹。</source>
        <translation>The folder could not be opened.</translation>
    </message>
    <message>
        <source>记录已移除。</source>
        <translation>Record removed.</translation>
    </message>
    <message>
        <source>保存记录已清空，文件本身未删除。</source>
        <translation>Saved-file records cleared. The files themselves were not deleted.</translation>
    </message>
    <message>
        <source>选择保存位置</source>
        <translation>Choose where to save</translation>
    </message>
    <message>
        <source>所选保存文件夹不存在。</source>
        <translation>The chosen folder does not exist.</translation>
    </message>
    <message>
        <source>文件已移动或删除，无法按其他规格导出。</source>
        <translation>The file has been moved or deleted, so it cannot be exported with another preset.</translation>
    </message>
    <message>
        <source>已按“%1”导出到“%2”。保存记录未能写入：%3</source>
        <translation>Exported with “%1” to “%2”. The record could not be written: %3</translation>
    </message>
    <message>
        <source>已按“%1”导出到“%2”。</source>
        <translation>Exported with “%1” to “%2”.</translation>
    </message>
    <message>
        <source>共 %1 条记录</source>
        <translation>Total: %1</translation>
    </message>
    <message>
        <source>yyyy-MM-dd HH:mm</source>
        <comment>date and time format</comment>
        <translation>d MMM yyyy, HH:mm</translation>
    </message>
</context>
<context>
    <name>kestrova::SavedFilesRepository</name>
    <message>
        <source>本地记录读取失败，请重试。</source>
        <translation>The local records could not be read. Please try again.</translation>
    </message>
</context>
<context>
    <name>kestrova::SettingsPageState</name>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>固定宽高</source>
        <translation>Fixed width and height</translation>
    </message>
    <message>
        <source>固定宽度，高度随图</source>
        <translation>Fixed width, height follows</translation>
    </message>
    <message>
        <source>最长边</source>
        <translation>Longest side</translation>
    </message>
    <message>
        <source>留白补齐，不裁切商品</source>
        <translation>Pad, never crop the product</translation>
    </message>
    <message>
        <source>裁剪填满</source>
        <translation>Crop to fill</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>浅灰</source>
        <translation>Light grey</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow system</translation>
    </message>
    <message>
        <source>未登录</source>
        <translation>Not signed in</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>下载并安装</source>
        <translation>Download and install</translation>
    </message>
    <message numerus="yes">
        <source>%1 点</source>
        <translation>
            <numerusform>%L1 credit</numerusform>
            <numerusform>%L1 credits</numerusform>
        </translation>
    </message>
    <message>
        <source>Kestrova 自研算法引擎</source>
        <translation>Kestrova in-house engine</translation>
    </message>
    <message>
        <source>服务端已连接</source>
        <translation>Service connected</translation>
    </message>
    <message>
        <source>服务端连接失败</source>
        <translation>Cannot reach the service</translation>
    </message>
    <message>
        <source>无法打开日志文件夹。</source>
        <translation>Could not open the log folder.</translation>
    </message>
    <message>
        <source>导出规格已保存。</source>
        <translation>Export preset saved.</translation>
    </message>
    <message>
        <source>导出规格已删除。</source>
        <translation>Export preset deleted.</translation>
    </message>
    <message>
        <source>删除导出规格“%1”？</source>
        <translation>Delete the export preset &quot;%1&quot;?</translation>
    </message>
</context>
<context>
    <name>kestrova::UsageLog</name>
    <message>
        <source>算法生成商品图</source>
        <translation>Product images</translation>
    </message>
    <message>
        <source>算法生成海报</source>
        <translation>Poster generation</translation>
    </message>
    <message>
        <source>商品文案生成</source>
        <translation>Product copy</translation>
    </message>
    <message>
        <source>海报文案生成</source>
        <translation>Poster copy</translation>
    </message>
    <message>
        <source>卖点文字生成</source>
        <translation>Selling point suggestions</translation>
    </message>
    <message>
        <source>商品抠图</source>
        <translation>Background removal</translation>
    </message>
    <message>
        <source>高清导出</source>
        <translation>HD export</translation>
    </message>
    <message>
        <source>兑换服务额度</source>
        <translation>Redeem credits</translation>
    </message>
    <message>
        <source>支付宝购买服务包</source>
        <translation>Alipay purchase</translation>
    </message>
    <message>
        <source>余额 %1 → %2</source>
        <translation>Balance %1 → %2</translation>
    </message>
    <message>
        <source>免费</source>
        <translation>Free</translation>
    </message>
    <message numerus="yes">
        <source>%1%2 点</source>
        <translation>
            <numerusform>%1%L2 credit</numerusform>
            <numerusform>%1%L2 credits</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kestrova::WalletRecords</name>
    <message>
        <source>服务端返回的内容不完整（缺少 %1），无法确认结果，请稍后查看余额或重试。</source>
        <translation>The service’s answer was incomplete (%1 is missing), so the result cannot be confirmed. Check your balance later or try again.</translation>
    </message>
    <message>
        <source>返回内容类型错误，应为数组。</source>
        <translation>The answer has the wrong type; a list was expected.</translation>
    </message>
</context>
<context>
    <name>kestrova::WorkbenchChoices</name>
    <message>
        <source>顶部轮播图固定使用 1:1 方图：商品/包装展示、高冲击核心视觉、丰富情境视觉各 1 张。</source>
        <translation>The top carousel is always 1:1 square: one each of a product or packaging shot, a striking key visual and a rich scene.</translation>
    </message>
</context>
</TS>
